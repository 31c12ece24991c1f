/*
 * Runs the checks that component types declare over a built scene and gathers what they find as
 * lines of text. SceneChecker::Check walks the live components in scene order, sets the place on a
 * CheckReport, then calls the checks, which push problems through that report. An expect::Part is
 * one such check: it is put together from child steps and requirements beforehand and does its
 * walking when it is called with a component. Templates that a check asks for are built through
 * the loader into the checker's own scene of copies, which keeps them for later questions.
 */
#include "platform/scene/SceneChecks.h"

#include <algorithm>
#include <typeindex>

#include "platform/data/Project.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneLoader.h"
#include "platform/log/QuotedText.h"

namespace herd {

namespace {

void CollectInOrder(const SceneObject& object, std::vector<const SceneObject*>& order) {
    object.VisitSubtree(true, [&](const SceneObject& o) {
        order.push_back(&o);
        return true;
    });
}

}  // namespace

// Numbers the scene's objects once, depth first over the roots: a root with two children followed
// by a second root gives 0, 1, 2, 3. Objects created later have no number. Lines already in the
// problem list count as said, so they are not added twice.
CheckReport::CheckReport(Setup setup, std::vector<std::string>& problems)
    : setup_(std::move(setup)), problems_(problems) {
    std::vector<const SceneObject*> order;
    for (const SceneObject* root : setup_.scene.Roots()) CollectInOrder(*root, order);
    for (std::size_t i = 0; i < order.size(); ++i) order_.emplace(order[i], static_cast<int>(i));
    said_.insert(problems_.begin(), problems_.end());
}

void CheckReport::Problem(const std::string& what) {
    // Two checks of one field may meet the same broken template: say it once.
    std::string line = setup_.file + ": " + place_ + ": " + what;
    if (said_.insert(line).second) problems_.push_back(std::move(line));
}

const Project& CheckReport::GetProject() const { return setup_.scene.GetProject(); }

std::string CheckReport::TypeName(const std::type_info& type) const { return setup_.registry.NameOf(type); }

std::string CheckReport::LayerName(int layer) const { return GetProject().LayerName(layer); }

void CheckReport::ExpectLayer(const SceneObject& object, std::string_view layer) {
    if (GetProject().LayerIndex(layer) == object.Layer()) return;
    Problem(QuoteText(object.Path(), 200) + " is on layer " + QuoteText(LayerName(object.Layer())) + ", expected " +
            QuoteText(layer));
}

// Reports a failed build itself, so a check that gets null has nothing more to say and can just
// return.
SceneObject* CheckReport::BuiltTemplate(std::string_view name) {
    std::string why;
    SceneObject* root = setup_.buildTemplate ? setup_.buildTemplate(name, why) : nullptr;
    if (!root) Problem("template " + QuoteText(name, 200) + " cannot be checked: " + why);
    return root;
}

// -1 marks an object outside the numbered scene, such as one from a template copy.
int CheckReport::SceneOrder(const SceneObject& object) const {
    auto it = order_.find(&object);
    return it == order_.end() ? -1 : it->second;
}

void CheckReport::SetPlace(const SceneObject& object, std::string where) { place_ = object.Path() + ": " + where; }

namespace expect {

// The new part takes over the steps but not the requirements, so what was asked of the parent
// stays with the parent. Child(2, ...).Child(0, ...) holds the steps 2, 0: the first child of the
// third child.
Part Part::Child(int index, std::string role) const {
    Part child;
    child.steps_ = steps_;
    child.steps_.push_back({index, std::move(role)});
    return child;
}

Part& Part::Need(bool (*has)(const SceneObject&), const std::type_info& type, bool below, std::string note) {
    // A pointer, because [=] would copy the type_info itself, which cannot be copied. It stays
    // valid, since type_info objects last until the program ends.
    const std::type_info* t = &type;
    needs_.push_back({[=](const SceneObject& part, const std::string& name, CheckReport& report) {
        if (has(part)) return;
        report.Problem(name + " has no " + report.TypeName(*t) + (below ? " on it or below" : "") +
                       (note.empty() ? "" : " (" + note + ")"));
    }});
    return *this;
}

Part& Part::OnLayer(std::string layer) {
    // The layer name is looked up when the check runs, as the project is known only through the
    // report.
    needs_.push_back({[layer](const SceneObject& part, const std::string& name, CheckReport& report) {
        if (report.GetProject().LayerIndex(layer) == part.Layer()) return;
        report.Problem(name + " is on layer " + QuoteText(report.LayerName(part.Layer())) + ", expected " + QuoteText(layer));
    }});
    return *this;
}

Part& Part::Tagged(std::string tag) {
    needs_.push_back({[tag](const SceneObject& part, const std::string& name, CheckReport& report) {
        if (part.CompareTag(tag)) return;
        report.Problem(name + " is tagged " + QuoteText(part.Tag()) + ", expected " + QuoteText(tag));
    }});
    return *this;
}

std::string Part::NameOf(const SceneObject& part) const {
    if (steps_.empty()) return "the object";
    const Step& last = steps_.back();
    return "child " + std::to_string(last.index) + " (" + last.role + ") " + QuoteText(part.Name(), 200);
}

void Part::operator()(const Component& component, CheckReport& report) const {
    const SceneObject* part = &component.Object();
    for (std::size_t i = 0; i < steps_.size(); ++i) {
        const Step& step = steps_[i];
        const SceneObject* child = part->Child(step.index);
        // A missing child ends the check with one line; the requirements need a part to look at.
        if (!child) {
            std::string owner = i == 0 ? std::string("the object") : QuoteText(part->Name(), 200);
            int count = part->ChildCount();
            report.Problem(owner + " has no child " + std::to_string(step.index) + " (" + step.role + "); it has " +
                           std::to_string(count) + (count == 1 ? " child" : " children"));
            return;
        }
        part = child;
    }
    std::string name = NameOf(*part);
    for (const Requirement& need : needs_) need.check(*part, name, report);
}

}  // namespace expect

SceneChecker::SceneChecker(SceneLoader& loader, const Project& project)
    : registry_(loader.Registry()), loader_(loader), copies_(std::make_unique<Scene>("template copies", project)) {}

SceneChecker::~SceneChecker() { copies_->Unload(); }

SceneObject* SceneChecker::BuiltTemplate(std::string_view name, std::string& why) {
    if (auto it = built_.find(name); it != built_.end()) return it->second;
    if (auto it = broken_.find(name); it != broken_.end()) {
        why = it->second;
        return nullptr;
    }
    // A failed build can leave its root behind among the copies, so a new root is recognised by
    // the grown count and not by the list being non-empty.
    std::size_t before = copies_->Roots().size();
    std::vector<std::string> errors;
    bool sound = loader_.BuildTemplate(name, *copies_, errors);
    SceneObject* root = copies_->Roots().size() > before ? copies_->Roots().back() : nullptr;
    if (!sound || !root) {
        why = errors.empty() ? "it does not build" : errors.front();
        // Failures are remembered with their first error, so later questions get the same reason
        // without another build.
        broken_.emplace(std::string(name), why);
        return nullptr;
    }
    built_.emplace(std::string(name), root);
    return root;
}

std::vector<std::string> SceneChecker::Check(Scene& scene, const std::string& file, bool wholeScene) {
    std::vector<std::string> problems;
    CheckReport report({file, registry_, scene, wholeScene,
                        [this](std::string_view name, std::string& why) { return BuiltTemplate(name, why); }},
                       problems);
    std::vector<const SceneObject*> order;
    for (const SceneObject* root : scene.Roots()) CollectInOrder(*root, order);
    for (const SceneObject* object : order) {
        for (const auto& component : object->Components()) {
            if (!component->IsAlive()) continue;
            // typeid of the dereferenced component gives its concrete class. A class the registry
            // does not know has no declared checks and is skipped.
            const ComponentType* type = registry_.FindByType(typeid(*component));
            if (!type) continue;
            for (const FieldDesc& field : type->fields) {
                report.SetPlace(*object, type->name + "." + field.name);
                for (const ComponentCheck& check : field.checks) check(*component, report);
            }
            // Back to the bare type: the place may still name the last field.
            report.SetPlace(*object, type->name);
            for (const ComponentCheck& check : type->checks) check(*component, report);
        }
    }
    return problems;
}

}  // namespace herd
