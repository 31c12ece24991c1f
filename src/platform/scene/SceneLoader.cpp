/*
 * Turns scene and template JSON into live objects, reporting bad data as error lines instead of
 * stopping at the first. A Context carries the state of one build: BuildObject recurses through
 * the nodes, expanding template instances in place, while ParseField writes plain values at once
 * and queues what names other objects. ResolveReferences must follow the whole tree, since a path
 * may lead to an object built later. Hooks stay suspended meanwhile. Parsed templates, object
 * counts and copy sources are cached in the loader; Instantiate prefers a copy and falls back to
 * reading the JSON.
 */
#include "platform/scene/SceneLoader.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <limits>

#include "platform/log/Log.h"
#include "platform/log/QuotedText.h"
#include "platform/data/AssetName.h"
#include "platform/data/JsonFile.h"
#include "platform/data/Project.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Scene.h"
#include "platform/scene/TemplateCopy.h"

namespace herd {

using nlohmann::json;

namespace {

const char* const kObjectKeys[] = {"name", "tag", "layer", "active", "position", "rotation", "scale", "children",
                                   "components"};
const char* const kInstanceKeys[] = {"template", "name",  "tag",        "layer",    "active",   "position",
                                     "rotation", "scale", "components", "children", "overrides"};

// The key is a std::string, so == compares the text and not the pointers.
template <std::size_t N>
bool IsOneOf(const std::string& key, const char* const (&keys)[N]) {
    return std::any_of(std::begin(keys), std::end(keys), [&](const char* k) { return key == k; });
}

// Checks the length before it writes, so a list of the wrong length leaves `out` untouched. A
// non-number further in leaves the earlier values written, so `out` counts only when the result is
// true.
bool ReadVec(const json& v, int n, float* out) {
    if (!v.is_array() || static_cast<int>(v.size()) != n) return false;
    for (int i = 0; i < n; ++i) {
        if (!v[static_cast<std::size_t>(i)].is_number()) return false;
        out[i] = v[static_cast<std::size_t>(i)].get<float>();
    }
    return true;
}

// A number too large for a float turns infinite on reading; no field wants that.
std::string NonFinite(const float* values, int n) {
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(values[i])) return "expected a finite number, got " + FormatNumber(values[i]);
    return {};
}

// "" when every value lies in the field's range (if it declares one).
std::string OutOfRange(const FieldDesc& field, const float* values, int n) {
    if (!field.range) return {};
    for (int i = 0; i < n; ++i)
        if (std::string problem = field.range->Problem(values[i]); !problem.empty()) return problem;
    return {};
}

// Finite first, so that 1e60 is reported as not finite rather than as outside the field's range.
std::string RangeOrFinite(const FieldDesc& field, const float* values, int n) {
    std::string problem = NonFinite(values, n);
    return problem.empty() ? OutOfRange(field, values, n) : problem;
}

std::string Describe(const json& v) { return QuoteJson(v); }

// Placements beyond these can only be mistakes: floats keep centimetres only to about
// 100 km from the origin, and physics and cameras fail long before a float overflows.
constexpr float kPositionLimit = 100'000.0f;  // metres
constexpr float kRotationLimit = 36'000.0f;   // degrees: a hundred turns
constexpr float kScaleLimit = 10'000.0f;

// "" when every coordinate of a placement is finite and within `limit`; quotes what
// the file wrote, since a value beyond a float reads as infinite.
std::string PlacementProblem(const json& written, const float* values, float limit) {
    for (std::size_t i = 0; i < 3; ++i) {
        if (std::isfinite(values[i]) && std::fabs(values[i]) <= limit) continue;
        return "expected numbers from -" + FormatNumber(limit) + " to " + FormatNumber(limit) + ", got " +
               Describe(written[i]);
    }
    return {};
}


// A name or object path from the data, as messages quote it.
std::string Quoted(std::string_view text) { return QuoteText(text, 200); }

// Deeper hierarchies are refused: every walk over an object's parents or children is
// recursive or costs its depth.
constexpr int kMaxObjectDepth = 100;

}  // namespace

// One reference field waiting for the whole tree to exist.
struct PendingReference {
    Component* component;
    // Points into the component type's field list, so the registered types must stay in place
    // until references are resolved.
    const FieldDesc* field;
    // A copy, because the JSON it came from may be the local rootNode of a template expansion,
    // gone by the time references are resolved.
    json value;
    SceneObject* base;  // templates resolve paths from their own root; scenes from the scene's roots
    std::string where;
};

// An object named inside a custom value, waiting like a reference field.
struct PendingObjectUse {
    std::string path;
    // As in PendingReference: null reads the path from the scene's roots.
    SceneObject* base;
    std::string where;
    std::function<void(SceneObject&)> assign;
};

// The state of one build, made afresh by each function that starts one. Those functions fill the
// first five members by position, so their order matters; the later members start from their
// defaults.
struct SceneLoader::Context {
    SceneLoader& loader;
    Scene& scene;
    std::vector<std::string>& errors;
    std::vector<PendingReference> references;
    // Templates being expanded, outermost first. It catches a template inside itself, names the
    // chain in error lines and, when non-empty together with a null base, marks the root object of
    // a template file.
    std::vector<std::string> templateStack;
    std::vector<PendingObjectUse> objectUses = {};
    std::vector<Component*>* attachOrder = nullptr;  // when set, every component attached, in order
    bool namedObjectsInValues = false;                // a custom value named an object by path
    int depth = 0;  // of the object being built, below the scene's roots (or the built template's root)
    // Keeps the depth error to one line per build.
    bool reportedTooDeep = false;
    bool overBudget = false;  // the scene holds all the objects it may: nothing more is built

    void Error(const std::string& file, const std::string& path, const std::string& field, const std::string& what) {
        errors.push_back(Where(file, path, field) + ": " + what);
    }
    // "file: object/path: field", as every line of the loader starts.
    static std::string Where(const std::string& file, const std::string& path, const std::string& field) {
        return PrintableText(file, 300) + ": " + PrintableText(path, 300) + ": " + PrintableText(field, 200);
    }

    SceneObject* BuildObject(const json& node, const std::string& file, SceneObject* parent, SceneObject* base,
                             const std::string& parentPath);
    void BuildChildren(const json& list, const std::string& file, SceneObject& parent, SceneObject* base);
    void ApplyProperties(const json& node, SceneObject& object, const std::string& file, bool instance);
    void AddComponents(const json& list, SceneObject& object, const std::string& file, SceneObject* base);
    void ApplyFields(const json& fields, Component& component, const ComponentType& type, const std::string& file,
                     SceneObject* base);
    void ApplyOverrides(const json& overrides, SceneObject& root, const std::string& file, SceneObject* base);
    // Where a field's value sits; the text is made only for the lines that need it.
    struct FieldPlace {
        // References to the caller's strings: a FieldPlace must not outlive the ParseField call it
        // is made for.
        const std::string& file;
        const std::string& path;
        const std::string& field;
        std::string Text() const { return Where(file, path, field); }
    };
    std::string ParseField(const FieldDesc& field, Component& component, const json& value, SceneObject* base,
                           const FieldPlace& place);
    SceneObject* ResolvePath(const std::string& path, SceneObject* base) const;
    void ResolveReferences();
    bool RoomFor(std::uint64_t objects, const std::string& templateName, const std::string& file,
                 const std::string& path);
};

// If there is no memory for the reserve, the loader is still constructed, and Guarded tries again
// before a build.
SceneLoader::SceneLoader(const Project& project, const ComponentRegistry& registry)
    : project_(project), registry_(registry), reserve_(new (std::nothrow) char[kReserveBytes]) {}

// Wraps the part of a build that makes objects. Running out of memory becomes one more error line,
// so the caller carries on after it, resumes the hooks and sees the failure in the grown error
// list.
void SceneLoader::Guarded(const std::string& file, Scene& scene, std::vector<std::string>& errors,
                          const std::function<void()>& build) {
    // Taken again once the last failed build's scene is gone.
    if (!reserve_) reserve_.reset(new (std::nothrow) char[kReserveBytes]);
    try {
        build();
    } catch (const std::bad_alloc&) {
        // Unwinding freed what the build held but the objects it made; giving back the
        // reserve lets the scene's teardown (which allocates) run, so the run ends with
        // this line instead of an abort. Data within the budgets never gets here.
        reserve_.reset();
        errors.push_back(PrintableText(file, 300) + ": top level: objects: out of memory after " +
                         std::to_string(scene.ObjectCount()) + " objects");
    }
}

SceneLoader::~SceneLoader() = default;

// Joins the path without judging the name: "Crowd" gives Crowd.json in the templates folder.
// TemplateExists and LoadTemplate check IsSafeAssetName before they go to disk with the result.
std::string SceneLoader::TemplateFile(std::string_view name) const {
    return (project_.TemplatesDir() / (std::string(name) + ".json")).string();
}

// True means the file is there, not that it parses: a template with broken JSON is found here and
// fails in LoadTemplate.
bool SceneLoader::TemplateExists(std::string_view name) const {
    if (templates_.count(name)) return true;
    std::error_code ec;  // a name too long for the file system is simply no template
    return IsSafeAssetName(name) && std::filesystem::is_regular_file(TemplateFile(name), ec);
}

// Parses a template file once and hands out the cached document afterwards. Failures are not
// cached, so a later call reads the disk again. BuildObject holds the returned pointer while
// counting may load further templates, so adding to the cache must not move its entries.
const json* SceneLoader::LoadTemplate(std::string_view name, std::string& error) {
    if (auto it = templates_.find(name); it != templates_.end()) return &it->second;
    if (!IsSafeAssetName(name)) {
        error = Quoted(name) + " is not a template name";
        return nullptr;
    }
    json doc;
    if (!ReadJsonFile(TemplateFile(name), doc, error)) {
        std::error_code ec;
        // A missing file gets a plainer message than the reader's own; a file that is there but
        // cannot be read keeps the reader's.
        if (!std::filesystem::exists(TemplateFile(name), ec)) error = "unknown template " + Quoted(name);
        return nullptr;
    }
    if (!doc.is_object()) {
        error = PrintableText(TemplateFile(name), 300) +
                ": top level: expected one object {\"name\": ..., \"components\": [...]}";
        return nullptr;
    }
    return &templates_.emplace(std::string(name), std::move(doc)).first->second;
}

// With a base, "." and the empty path mean the base itself, and other paths start from it. Without
// one, the path is looked up from the scene's roots.
SceneObject* SceneLoader::Context::ResolvePath(const std::string& path, SceneObject* base) const {
    if (base) return path == "." || path.empty() ? base : base->Find(path);
    return scene.Find(path);
}

// Asks whether `objects` more still fit; landing exactly on the limit is allowed. On refusal it
// reports the problem and sets overBudget, which makes BuildObject return early from then on, so
// the line appears once per build. An empty template name means a single plain object.
bool SceneLoader::Context::RoomFor(std::uint64_t objects, const std::string& templateName, const std::string& file,
                                   const std::string& path) {
    if (scene.ObjectCount() + objects <= kMaxSceneObjects) return true;
    // The chain shows the way to the heavy part: the templates being expanded, then the heaviest
    // path inside the refused one, such as A > B > C.
    std::string chain;
    for (const std::string& t : templateStack) chain += Quoted(t) + " > ";
    std::string what = templateName.empty()
                           ? "more than " + std::to_string(kMaxSceneObjects) + " objects in one scene"
                           : "template " + Quoted(templateName) + " makes " + std::to_string(objects) + " objects" +
                                 (objects > kMaxSceneObjects
                                      ? ", more than a scene may hold (" + std::to_string(kMaxSceneObjects) + ")"
                                      : ", which would take the scene past the " + std::to_string(kMaxSceneObjects) +
                                            " it may hold (it has " + std::to_string(scene.ObjectCount()) + ")");
    // HeaviestChain continues after the trailing " > ". With no template to add, those three
    // characters are cut off again.
    if (!templateName.empty()) chain += loader.HeaviestChain(templateName);
    else if (!chain.empty()) chain.resize(chain.size() - 3);
    Error(file, path, templateName.empty() ? "children" : "template",
          what + (chain.empty() ? "" : "; templates: " + chain));
    overBudget = true;
    return false;
}

namespace {
// Counts stop here: far past any budget, and no sum overflows.
constexpr std::uint64_t kCountCap = 1ULL << 50;
// Both operands are at most 2^50, so the sum is at most 2^51 and fits before it is cut back to the
// cap.
std::uint64_t AddCounts(std::uint64_t a, std::uint64_t b) { return std::min(a + b, kCountCap); }
}  // namespace

// Counts the objects a node would make without making them. An instance counts as its template's
// total, since the template's root takes the instance's place; the instance's own children come on
// top. A root with one plain child and one instance of a 5-object template gives 1 + 1 + 5 = 7.
// Along the way, `out` learns which template instanced in the node is the largest.
std::uint64_t SceneLoader::CountNode(const json& node, std::vector<std::string>& counting, ObjectCount& out) {
    if (!node.is_object()) return 0;
    std::uint64_t objects = 1;
    if (auto t = node.find("template"); t != node.end() && t->is_string()) {
        const std::string name = t->get<std::string>();
        objects = CountTemplate(name, counting).objects;
        // The first template met is taken whatever its count, so the chain can name it. After that
        // only a larger one replaces it, and a tie keeps the earlier.
        if (out.heaviest.empty() || objects > out.heaviestObjects) {
            out.heaviest = name;
            out.heaviestObjects = objects;
        }
    }
    if (auto children = node.find("children"); children != node.end() && children->is_array())
        for (const json& child : *children) objects = AddCounts(objects, CountNode(child, counting, out));
    return objects;
}

// Counts a template once and keeps the result, also for a template that fails to load. `counting`
// holds the names on the current path of the recursion: a template met again there gets the empty
// count, which ends the recursion when a template contains itself. Reporting that case is left to
// BuildObject.
const SceneLoader::ObjectCount& SceneLoader::CountTemplate(std::string_view name, std::vector<std::string>& counting) {
    static const ObjectCount none;
    if (auto it = counts_.find(name); it != counts_.end()) return it->second;
    if (std::find(counting.begin(), counting.end(), name) != counting.end()) return none;
    std::string error;
    const json* doc = LoadTemplate(name, error);
    ObjectCount count;
    if (doc) {
        // On the list only during the descent, so the same template may stand twice side by side
        // and count both times.
        counting.emplace_back(name);
        count.objects = CountNode(*doc, counting, count);
        counting.pop_back();
    }
    return counts_.emplace(std::string(name), std::move(count)).first->second;
}

std::uint64_t SceneLoader::ObjectsMadeBy(std::string_view templateName) {
    std::vector<std::string> counting;
    return CountTemplate(templateName, counting).objects;
}

// Follows the largest nested template from one count to the next, to show where the objects come
// from. The call to ObjectsMadeBy fills counts_ for this name and the templates inside it. The
// walk ends at a template that holds no instances, at a repeated name, or after 21 names.
std::string SceneLoader::HeaviestChain(std::string_view templateName) {
    ObjectsMadeBy(templateName);
    std::string chain = Quoted(templateName);
    std::vector<std::string> seen{std::string(templateName)};
    for (auto it = counts_.find(templateName); it != counts_.end() && !it->second.heaviest.empty();) {
        const std::string& next = it->second.heaviest;
        if (std::find(seen.begin(), seen.end(), next) != seen.end() || seen.size() > 20) break;
        chain += " > " + Quoted(next);
        seen.push_back(next);
        it = counts_.find(next);
    }
    return chain;
}

// Builds one node and what hangs below it. Null means the node could not be made; the reason has
// been reported, though a passed budget or depth limit only once per build. A null does not stop
// the siblings, so one pass can report many problems. `parent` is where the object hangs and
// `base` is where its paths are read from: at a template's root the base is null even when there
// is a parent.
SceneObject* SceneLoader::Context::BuildObject(const json& node, const std::string& file, SceneObject* parent,
                                               SceneObject* base, const std::string& parentPath) {
    // Messages need a path before the object exists, so it is guessed from the raw node; "?"
    // stands for a node with no usable name.
    std::string guessName = "?";
    if (node.is_object() && node.contains("name") && node["name"].is_string())
        guessName = node["name"].get<std::string>();
    else if (node.is_object() && node.contains("template") && node["template"].is_string())
        guessName = node["template"].get<std::string>();  // an unnamed instance takes its template's name
    std::string path = parentPath.empty() ? guessName : parentPath + "/" + guessName;
    if (!node.is_object()) {
        Error(file, parentPath.empty() ? "objects" : parentPath, "children", "expected an object, got " + Describe(node));
        return nullptr;
    }
    // Silent, because RoomFor has already reported it.
    if (overBudget) return nullptr;
    // A scene's roots have depth 0, so depth 99 is the last one accepted, which makes 100 levels.
    if (depth >= kMaxObjectDepth) {
        if (!reportedTooDeep)
            Error(file, parentPath, "children", "objects nested more than " + std::to_string(kMaxObjectDepth) + " deep");
        reportedTooDeep = true;
        return nullptr;
    }
    if (auto t = node.find("template"); t != node.end()) {
        for (auto& [key, value] : node.items())
            if (!IsOneOf(key, kInstanceKeys)) Error(file, path, key, "unknown key of a template instance");
        if (!t->is_string()) {
            Error(file, path, "template", "expected a template name, got " + Describe(*t));
            return nullptr;
        }
        std::string name = t->get<std::string>();
        // The stack holds the expansions still open, so longer circles are caught too: with A
        // holding B and B holding A, the second A is refused.
        if (std::find(templateStack.begin(), templateStack.end(), name) != templateStack.end()) {
            Error(file, path, "template", "template " + Quoted(name) + " contains itself");
            return nullptr;
        }
        std::string problem;
        const json* stored = loader.LoadTemplate(name, problem);
        if (!stored) {
            Error(file, path, "template", problem);
            return nullptr;
        }
        // Asks for the template's whole count before its first object is made, so an oversized one
        // is refused without leaving a partial tree.
        if (!RoomFor(loader.ObjectsMadeBy(name), name, file, path)) return nullptr;
        templateStack.push_back(name);
        // Works on a copy, so the cached document keeps its own name for the next instance. The
        // instance's name wins, then the one in the template file, then the name the template was
        // asked for by.
        json rootNode = *stored;
        if (node.contains("name")) rootNode["name"] = node["name"];
        if (!rootNode.contains("name")) rootNode["name"] = name;
        // The template's root takes the instance's place: same parent, same parent path, same
        // depth. Errors inside now name the template's file. The null base under a non-empty stack
        // tells the inner call that it is at a template's root.
        SceneObject* root = BuildObject(rootNode, loader.TemplateFile(name), parent, nullptr, parentPath);
        // Popped before the instance's own components and children are read. They belong to the
        // outer file, so a child added here may be another instance of the same template.
        templateStack.pop_back();
        if (!root) return nullptr;
        // Values given at the instance come after the template's and replace them. Its components
        // are added before the overrides, so an override can reach them; its children come last
        // and are out of the overrides' reach.
        ApplyProperties(node, *root, file, true);
        if (auto c = node.find("components"); c != node.end()) AddComponents(*c, *root, file, base);
        if (auto o = node.find("overrides"); o != node.end()) ApplyOverrides(*o, *root, file, base);
        if (auto ch = node.find("children"); ch != node.end()) BuildChildren(*ch, file, *root, base);
        return root;
    }

    for (auto& [key, value] : node.items())
        if (!IsOneOf(key, kObjectKeys)) Error(file, path, key, "unknown key of an object");
    auto name = node.find("name");
    if (name == node.end() || !name->is_string()) {
        Error(file, path, "name", "every object needs a name");
        return nullptr;
    }
    // Asked per object as well, since a scene's plain objects are not covered by a template's
    // count.
    if (!RoomFor(1, {}, file, path)) return nullptr;
    SceneObject& object = scene.CreateObject(name->get<std::string>(), parent);
    // Inside a template file, paths are read from the template's root.
    bool templateRoot = !templateStack.empty() && base == nullptr;
    // A template's root becomes the base for what lies below it in the same file; objects written
    // in a scene file pass null down.
    SceneObject* ownBase = templateRoot ? &object : base;
    ApplyProperties(node, object, file, false);
    if (auto c = node.find("components"); c != node.end()) AddComponents(*c, object, file, ownBase);
    if (auto ch = node.find("children"); ch != node.end()) BuildChildren(*ch, file, object, ownBase);
    return &object;
}

void SceneLoader::Context::BuildChildren(const json& list, const std::string& file, SceneObject& parent,
                                         SceneObject* base) {
    std::string path = parent.Path();  // once for all the children
    if (!list.is_array()) {
        Error(file, path, "children", "expected a list of objects");
        return;
    }
    // Expanding a template leaves depth alone, so an instance at depth 4 puts the template's root
    // at 4 and its children at 5. Nesting therefore adds up across template files.
    ++depth;
    for (const json& child : list) BuildObject(child, file, &parent, base, path);
    --depth;
}

// Touches only what the node names, which lets an instance change the layer and keep the
// template's tag. A bad value is reported and skipped, and the keys after it are still read.
void SceneLoader::Context::ApplyProperties(const json& node, SceneObject& object, const std::string& file, bool) {
    const Project& project = scene.GetProject();
    std::string path = object.Path();
    if (auto it = node.find("tag"); it != node.end()) {
        if (!it->is_string())
            Error(file, path, "tag", "expected a tag name");
        else if (!project.HasTag(it->get<std::string>()))
            Error(file, path, "tag", "unknown tag " + Quoted(it->get<std::string>()) + " (tags come from project.json)");
        else
            object.SetTag(it->get<std::string>());
    }
    if (auto it = node.find("layer"); it != node.end()) {
        if (!it->is_string())
            Error(file, path, "layer", "expected a layer name");
        else if (!object.SetLayer(std::string_view(it->get<std::string>())))
            Error(file, path, "layer",
                  "unknown layer " + Quoted(it->get<std::string>()) + " (layers come from project.json)");
    }
    if (auto it = node.find("active"); it != node.end()) {
        if (!it->is_boolean())
            Error(file, path, "active", "expected true or false");
        else
            object.SetActive(it->get<bool>());
    }
    Transform& t = object.GetTransform();
    // Reads [x, y, z] of a placement key; false (reported) when absent or unusable.
    auto read = [&](const char* key, const char* expected, float limit, glm::vec3& out) {
        auto it = node.find(key);
        if (it == node.end()) return false;
        float v[3];
        // A wrong shape is answered with the expected form and the whole value; a right shape with
        // a bad coordinate, with that coordinate alone.
        std::string problem = ReadVec(*it, 3, v) ? PlacementProblem(*it, v, limit)
                                                 : std::string(expected) + ", got " + Describe(*it);
        if (!problem.empty()) {
            Error(file, path, key, problem);
            return false;
        }
        out = {v[0], v[1], v[2]};
        return true;
    };
    glm::vec3 v;
    // These are local values: under a parent they are relative to it, not world coordinates.
    if (read("position", "expected [x, y, z]", kPositionLimit, v)) t.SetLocalPosition(v);
    if (read("rotation", "expected Euler degrees [x, y, z]", kRotationLimit, v))
        t.SetLocalRotation(QuatFromEulerDegrees(v));
    if (read("scale", "expected [x, y, z]", kScaleLimit, v)) t.SetLocalScale(v);
}

// Attaches the listed components in file order. A faulty entry is skipped and the others are still
// added; a faulty field is reported and leaves its component attached.
void SceneLoader::Context::AddComponents(const json& list, SceneObject& object, const std::string& file,
                                         SceneObject* base) {
    if (!list.is_array()) {
        Error(file, object.Path(), "components", "expected a list of components");
        return;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        const json& entry = list[i];
        std::string slot = "components[" + std::to_string(i) + "]";
        if (!entry.is_object()) {
            Error(file, object.Path(), slot, "expected an object with a \"type\"");
            continue;
        }
        auto type = entry.find("type");
        if (type == entry.end() || !type->is_string()) {
            Error(file, object.Path(), slot + ".type", "every component needs a type name");
            continue;
        }
        const ComponentType* componentType = loader.registry_.Find(type->get<std::string>());
        if (!componentType) {
            Error(file, object.Path(), slot + ".type", "unknown component type " + Quoted(type->get<std::string>()));
            continue;
        }
        // Attached before its fields are read, because ApplyFields asks the component for its
        // object to name the place of an error.
        Component& component = object.Attach(componentType->make());
        // CopySource sets this list to hand it on to TemplateCopy::Make; the other builds leave it
        // null.
        if (attachOrder) attachOrder->push_back(&component);
        ApplyFields(entry, component, *componentType, file, base);
    }
}

// Serves component entries and overrides alike. Fields that are not named keep what they had: what
// make() gave a new component, or the template's value under an override.
void SceneLoader::Context::ApplyFields(const json& fields, Component& component, const ComponentType& type,
                                       const std::string& file, SceneObject* base) {
    std::string path = component.Object().Path();
    if (!fields.is_object()) {
        Error(file, path, type.name, "expected an object of field values");
        return;
    }
    for (auto& [key, value] : fields.items()) {
        // The class is settled by now, so a "type" among the fields has no effect here.
        if (key == "type") continue;
        std::string where = type.name + "." + key;
        // Handled ahead of the declared fields for any component type, so a declared field of this
        // name would not be reached.
        if (key == "enabled") {
            if (value.is_boolean())
                component.SetEnabled(value.get<bool>());
            else
                Error(file, path, where, "expected true or false");
            continue;
        }
        const FieldDesc* field = type.FindField(key);
        if (!field) {
            Error(file, path, where, "unknown field of " + type.name);
            continue;
        }
        std::string problem = ParseField(*field, component, value, base, FieldPlace{file, path, where});
        if (!problem.empty()) Error(file, path, where, problem);
    }
}

// Changes fields of components that already exist on the instance; a missing object, type or
// component is reported and nothing is added in its place.
void SceneLoader::Context::ApplyOverrides(const json& overrides, SceneObject& root, const std::string& file,
                                          SceneObject* base) {
    if (!overrides.is_object()) {
        Error(file, root.Path(), "overrides", "expected an object of \"[path:]Type\": {fields}");
        return;
    }
    for (auto& [key, fields] : overrides.items()) {
        // Split at the last colon, so an object name may contain one itself. "Body/Arm:Joint"
        // means the Joint on the object Body/Arm; a key without a colon names a component on the
        // instance's root.
        std::size_t colon = key.rfind(':');
        std::string childPath = colon == std::string::npos ? std::string() : key.substr(0, colon);
        std::string typeName = colon == std::string::npos ? key : key.substr(colon + 1);
        SceneObject* target = childPath.empty() ? &root : root.Find(childPath);
        if (!target) {
            Error(file, root.Path(), "overrides." + key, "the template has no object " + Quoted(childPath));
            continue;
        }
        const ComponentType* type = loader.registry_.Find(typeName);
        if (!type) {
            Error(file, target->Path(), "overrides." + key, "unknown component type " + Quoted(typeName));
            continue;
        }
        Component* component = nullptr;
        // Matches the exact class, not a class derived from it, and takes the first when the
        // object has several.
        for (const auto& c : target->Components())
            if (std::type_index(typeid(*c)) == type->type) {
                component = c.get();
                break;
            }
        if (!component) {
            Error(file, target->Path(), "overrides." + key, "the template object has no " + Quoted(typeName));
            continue;
        }
        // `base` belongs to the file that wrote the override, so object paths in these fields are
        // read from there and not from the root of the overridden template.
        ApplyFields(fields, *component, *type, file, base);
    }
}

// Checks one value against the field's kind and stores it. The result is "" or the problem, to
// which the caller adds the place. Outside Custom fields, a refused value leaves the member as it
// was. References are checked for shape only and queued, because the objects they name may not
// exist yet. The casts rely on field.kind matching the member's real type.
std::string SceneLoader::Context::ParseField(const FieldDesc& field, Component& component, const json& value,
                                             SceneObject* base, const FieldPlace& place) {
    void* member = field.member(component);
    float v[4];
    switch (field.kind) {
        case FieldKind::Bool:
            if (!value.is_boolean()) return "expected true or false, got " + Describe(value);
            *static_cast<bool*>(member) = value.get<bool>();
            return {};
        case FieldKind::Int: {
            if (!value.is_number_integer()) return "expected an integer, got " + Describe(value);
            // Above 2^63 only the unsigned reading is true (the signed one wraps).
            bool huge = value.is_number_unsigned() &&
                        value.get<unsigned long long>() > static_cast<unsigned long long>(std::numeric_limits<int>::max());
            // 18446744073709551615 comes out as -1 here and would pass the limits below, which is
            // why `huge` is tested as well.
            auto n = value.get<long long>();
            if (huge || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
                return "integer out of the 32-bit range";
            if (field.range)
                if (std::string problem = field.range->Problem(static_cast<double>(n)); !problem.empty()) return problem;
            *static_cast<int*>(member) = static_cast<int>(n);
            return {};
        }
        case FieldKind::Float:
            if (!value.is_number()) return "expected a number, got " + Describe(value);
            v[0] = value.get<float>();
            if (std::string problem = RangeOrFinite(field, v, 1); !problem.empty()) return problem;
            *static_cast<float*>(member) = v[0];
            return {};
        case FieldKind::String:
            if (!value.is_string()) return "expected a string, got " + Describe(value);
            *static_cast<std::string*>(member) = value.get<std::string>();
            return {};
        case FieldKind::Vec2:
            if (!ReadVec(value, 2, v)) return "expected [x, y], got " + Describe(value);
            if (std::string problem = RangeOrFinite(field, v, 2); !problem.empty()) return problem;
            *static_cast<glm::vec2*>(member) = {v[0], v[1]};
            return {};
        case FieldKind::Vec3:
            if (!ReadVec(value, 3, v)) return "expected [x, y, z], got " + Describe(value);
            if (std::string problem = RangeOrFinite(field, v, 3); !problem.empty()) return problem;
            *static_cast<glm::vec3*>(member) = {v[0], v[1], v[2]};
            return {};
        case FieldKind::Color:
            // Alpha is 1 unless a fourth number says otherwise. ReadVec refuses a three-number
            // list on its length before writing, so the 1 survives the first attempt.
            v[3] = 1.0f;
            if (!ReadVec(value, 4, v) && !ReadVec(value, 3, v)) return "expected [r, g, b, a], got " + Describe(value);
            if (std::string problem = NonFinite(v, 4); !problem.empty()) return problem;
            if (std::string problem = ColorChannelProblem({v[0], v[1], v[2], v[3]}, value); !problem.empty())
                return problem;
            *static_cast<Color*>(member) = {v[0], v[1], v[2], v[3]};
            return {};
        case FieldKind::Enum: {
            // Collects the names passed over on the way to a match; they are used only when
            // nothing matches.
            std::string names;
            for (const EnumName& n : field.enumNames) {
                if (value.is_string() && value.get<std::string>() == n.name) {
                    *static_cast<int*>(member) = n.value;
                    return {};
                }
                names += names.empty() ? n.name : std::string(", ") + n.name;
            }
            return "expected one of " + names + ", got " + Describe(value);
        }
        case FieldKind::LayerMask: {
            if (!value.is_array()) return "expected a list of layer names, got " + Describe(value);
            // Filled on the side, so an unknown layer leaves the field's old mask in place. Layers
            // 3 and 5 add the bits 8 and 32.
            LayerMask mask;
            for (const json& name : value) {
                int layer = name.is_string() ? scene.GetProject().LayerIndex(name.get<std::string>()) : -1;
                if (layer < 0) return "unknown layer " + Describe(name);
                mask.bits |= 1u << layer;
            }
            *static_cast<LayerMask*>(member) = mask;
            return {};
        }
        case FieldKind::TemplateRef: {
            if (value.is_null()) {
                static_cast<TemplateRef*>(member)->name.clear();
                return {};
            }
            if (!value.is_string()) return "expected a template name, got " + Describe(value);
            // Looks for the file without parsing it, so two templates may name each other in such
            // fields without starting a recursion.
            if (!loader.TemplateExists(value.get<std::string>()))
                return "unknown template " + Quoted(value.get<std::string>());
            static_cast<TemplateRef*>(member)->name = value.get<std::string>();
            return {};
        }
        case FieldKind::ObjectRef:
        case FieldKind::ComponentRef:
            if (!value.is_null() && !value.is_string()) return "expected an object path or null, got " + Describe(value);
            // The place is turned into text now, since it only refers to strings that are gone
            // when references are resolved.
            references.push_back({&component, &field, value, base, place.Text()});
            return {};
        case FieldKind::ObjectRefList:
            if (!value.is_array()) return "expected a list of object paths, got " + Describe(value);
            for (const json& item : value)
                if (!item.is_string()) return "expected a list of object paths, got " + Describe(item);
            references.push_back({&component, &field, value, base, place.Text()});
            return {};
        case FieldKind::Custom: {
            FieldContext context{scene.GetProject()};
            // Captures `place` by reference, so it may be called only while parse runs. The
            // assignment itself waits in objectUses until the tree is complete.
            context.referToObject = [this, base, &place](const std::string& path,
                                                         std::function<void(SceneObject&)> assign) {
                namedObjectsInValues = true;
                objectUses.push_back({path, base, place.Text(), std::move(assign)});
            };
            return field.parse(member, value, context);
        }
    }
    return "unsupported field";
}

// The second half of a build: fills in the queued references once the objects are there. The queue
// is in reading order, so where a template and an override set the same field, the override's
// value comes last and wins. A single reference whose path leads nowhere is reported and its field
// left as it was.
void SceneLoader::Context::ResolveReferences() {
    for (PendingReference& ref : references) {
        void* member = ref.field->member(*ref.component);
        if (ref.value.is_null()) {
            static_cast<HandleBase*>(member)->Reset();
            continue;
        }
        auto resolve = [&](const std::string& path) -> SceneObject* {
            SceneObject* target = ResolvePath(path, ref.base);
            if (!target) errors.push_back(ref.where + ": no object at " + Quoted(path));
            return target;
        };
        if (ref.field->kind == FieldKind::ObjectRefList) {
            auto& list = *static_cast<std::vector<Handle<SceneObject>>*>(member);
            // Cleared first, so an override's list replaces the template's instead of adding to
            // it. Entries that cannot be found are reported and left out.
            list.clear();
            for (const json& item : ref.value)
                if (SceneObject* target = resolve(item.get<std::string>())) list.push_back(HandleOf(*target));
            continue;
        }
        SceneObject* target = resolve(ref.value.get<std::string>());
        if (!target) continue;
        if (ref.field->kind == FieldKind::ObjectRef) {
            *static_cast<Handle<SceneObject>*>(member) = HandleOf(*target);
            continue;
        }
        // The field brings its own lookup, since this code sees the component only through
        // HandleBase. A handle that is not alive means the object has no such component.
        HandleBase found = ref.field->findTarget(*target);
        if (!found.IsAlive()) {
            errors.push_back(ref.where + ": object " + Quoted(ref.value.get<std::string>()) + " has no " +
                             loader.registry_.NameOf(*ref.field->targetType));
            continue;
        }
        *static_cast<HandleBase*>(member) = found;
    }
    references.clear();
    // In the order they were read, so an override's value is assigned after the template's.
    for (PendingObjectUse& use : objectUses) {
        // These come after the plain references, so an assign function runs when those have been
        // filled in.
        if (SceneObject* target = ResolvePath(use.path, use.base))
            use.assign(*target);
        else
            errors.push_back(use.where + ": no object at " + Quoted(use.path));
    }
    objectUses.clear();
}

// Returns false only when there is no list of objects to go through. An unknown key or a bad name
// is reported but lets the build go on and find further problems; Build still fails, because the
// error list has grown.
bool SceneLoader::CheckSceneTopLevel(const json& doc, const std::string& fileName, std::vector<std::string>& errors) {
    if (!doc.is_object()) {
        errors.push_back(fileName + ": top level: expected {\"name\": ..., \"objects\": [...]}");
        return false;
    }
    for (auto& [key, value] : doc.items())
        if (key != "name" && key != "objects")
            errors.push_back(fileName + ": top level: " + PrintableText(key, 200) + ": unknown key");
    if (auto name = doc.find("name"); name != doc.end() && !name->is_string())
        errors.push_back(fileName + ": top level: name: expected the scene's name as a string, got " + Describe(*name));
    auto objects = doc.find("objects");
    if (objects == doc.end() || !objects->is_array()) {
        errors.push_back(fileName + ": top level: objects: expected a list of objects");
        return false;
    }
    return true;
}

// True when this call added no error; lines already in `errors` do not count against it. Hooks are
// left pending, to be run afterwards with RunPendingHooks or RunPendingHooksOnRoots. After a
// failure, the objects made so far are still in the scene.
bool SceneLoader::Build(const json& doc, const std::string& fileName, Scene& scene, std::vector<std::string>& errors) {
    std::size_t before = errors.size();
    scene.SetRegistry(&registry_);
    if (!CheckSceneTopLevel(doc, fileName, errors)) return false;
    Context ctx{*this, scene, errors, {}, {}};
    scene.SuspendHooks();
    Guarded(fileName, scene, errors, [&] {
        for (const json& node : doc["objects"]) ctx.BuildObject(node, fileName, nullptr, nullptr, "");
        // Runs once, after the last root, so objects under one root can refer to objects under
        // another.
        ctx.ResolveReferences();
    });
    scene.ResumeHooks();
    return errors.size() == before;
}

bool SceneLoader::BuildTemplate(std::string_view templateName, Scene& scene, std::vector<std::string>& errors) {
    std::size_t before = errors.size();
    scene.SetRegistry(&registry_);
    Context ctx{*this, scene, errors, {}, {}};
    scene.SuspendHooks();
    Guarded(TemplateFile(templateName), scene, errors, [&] {
        // The name is wrapped in a one-key instance node, so a template on its own passes the same
        // checks for unknown names, circles and size as one placed in a scene.
        ctx.BuildObject(json{{"template", std::string(templateName)}}, TemplateFile(templateName), nullptr, nullptr, "");
        ctx.ResolveReferences();
    });
    scene.ResumeHooks();
    return errors.size() == before;
}

// Builds a template from a document already in hand, without going through LoadTemplate for it.
// The file's stem serves as the template's name: "dir/Crowd.json" gives Crowd.
bool SceneLoader::BuildTemplateFile(const json& doc, const std::string& fileName, Scene& scene,
                                    std::vector<std::string>& errors) {
    std::size_t before = errors.size();
    if (!doc.is_object()) {
        errors.push_back(fileName + ": top level: expected one object {\"name\": ..., \"components\": [...]}");
        return false;
    }
    std::string stem = std::filesystem::path(fileName).stem().string();
    json root = doc;
    if (!root.contains("name")) root["name"] = stem;
    // With the stem on the stack, the object is treated as a template's root, paths inside start
    // there, and an instance of the same name is refused as a template containing itself.
    Context ctx{*this, scene, errors, {}, {stem}};
    scene.SuspendHooks();
    Guarded(fileName, scene, errors, [&] {
        ctx.BuildObject(root, fileName, nullptr, nullptr, "");
        ctx.ResolveReferences();
    });
    scene.ResumeHooks();
    return errors.size() == before;
}

// Builds a template once into a scene of its own and keeps it as the source for later copies. Null
// means Instantiate must read the JSON itself. Errors found here are not passed on; that reading
// meets the template's problems again and logs them.
const TemplateCopy* SceneLoader::CopySource(std::string_view templateName) {
    if (auto it = copies_.find(templateName); it != copies_.end()) return it->second.copy.get();
    auto built = std::make_unique<Scene>("template " + std::string(templateName), project_);
    built->SetRegistry(&registry_);
    std::vector<std::string> errors;
    std::vector<Component*> attached;
    Context ctx{*this, *built, errors, {}, {}};
    ctx.attachOrder = &attached;
    // Its hooks never run: it is only read.
    built->SuspendHooks();
    SceneObject* root = nullptr;
    Guarded(TemplateFile(templateName), *built, errors, [&] {
        root = ctx.BuildObject(json{{"template", std::string(templateName)}}, TemplateFile(templateName), nullptr,
                               nullptr, "");
        ctx.ResolveReferences();
    });
    std::unique_ptr<TemplateCopy> copy;
    std::string why;
    // Objects named inside custom values are assigned by closures the copy cannot re-point.
    if (errors.empty() && root && !ctx.namedObjectsInValues)
        copy = TemplateCopy::Make(std::move(built), *root, std::move(attached), registry_, why);
    // An entry is stored even without a copy, so a template that cannot be copied is not built
    // again just to find that out.
    CopyEntry& entry = copies_[std::string(templateName)];
    entry.copy = std::move(copy);
    entry.file = TemplateFile(templateName);
    return entry.copy.get();
}

// Makes the instance with hooks suspended, places it, and only then runs its hooks, so they see
// the final position and the resolved references. A scene of another project is read from the
// JSON, as the copies were built with this loader's project.
SceneObject* SceneLoader::Instantiate(Scene& scene, std::string_view templateName, const glm::vec3& position,
                                      const std::optional<glm::quat>& rotation, SceneObject* parent) {
    std::vector<std::string> errors;
    Context ctx{*this, scene, errors, {}, {}};
    // A parent that is a root gives depth 1 and a child of that root gives 2, so the depth limit
    // holds for the place where the instance will hang.
    for (SceneObject* p = parent; p; p = p->Parent()) ++ctx.depth;
    // A copy of the built template when it makes the same tree; the loader's own reading
    // otherwise, and wherever that reading reports a problem (too deep, too many objects).
    const TemplateCopy* source = &scene.GetProject() == &project_ ? CopySource(templateName) : nullptr;
    if (source && (ctx.depth + source->Depth() >= kMaxObjectDepth ||
                   scene.ObjectCount() + ObjectsMadeBy(templateName) > kMaxSceneObjects))
        source = nullptr;
    scene.SuspendHooks();
    SceneObject* root = nullptr;
    // When `source` is set, CopySource has stored an entry under this name, so the find cannot
    // miss.
    Guarded(source ? copies_.find(templateName)->second.file : TemplateFile(templateName), scene, errors, [&] {
        if (source) {
            root = &source->CopyInto(scene, parent);
            return;
        }
        root = ctx.BuildObject(json{{"template", std::string(templateName)}}, TemplateFile(templateName), parent,
                               nullptr, parent ? parent->Path() : std::string());
        ctx.ResolveReferences();
    });
    // Keeps the clean-up below from destroying a root that is already dead.
    if (!errors.empty() && root && !root->IsAlive()) root = nullptr;
    scene.ResumeHooks();
    // One error spoils the whole instance: the lines are logged and the partial tree is destroyed
    // before its creation hooks have run.
    if (!errors.empty() || !root) {
        for (const std::string& e : errors) Log::Error("SCENE: " + e);
        if (root) root->Destroy();
        return nullptr;
    }
    // Without a rotation argument, the root's local rotation from the file becomes its world
    // rotation, whatever the parent's is. A position given in the template file is replaced.
    root->GetTransform().SetPositionAndRotation(position, rotation.value_or(root->GetTransform().LocalRotation()));
    // Hooks can still be suspended when the call comes from inside an outer suspended stretch;
    // they then stay pending for whoever runs them there.
    if (!scene.HooksSuspended()) scene.RunPendingHooks(*root);
    // Its creation hooks may have removed it (a second single-instance manager does).
    return root->IsAlive() ? root : nullptr;
}

}  // namespace herd
