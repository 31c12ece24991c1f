#pragma once

#include <any>
#include <functional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace herd {

class Component;
class ComponentRegistry;
class Project;
class Scene;
class SceneObject;

// What a scene check sees and where it writes: one line per problem, at the
// place the runner names (the object path and "Type" or "Type.field").
class CheckReport {
public:
    struct Setup {
        std::string file;
        const ComponentRegistry& registry;
        Scene& scene;
        // False for a template file checked on its own: scene-wide checks skip.
        bool wholeScene = true;
        // A built copy of a stored template (no hooks run), or null with the reason.
        std::function<SceneObject*(std::string_view name, std::string& why)> buildTemplate;
    };

    CheckReport(Setup setup, std::vector<std::string>& problems);

    // One problem at the current place.
    void Problem(const std::string& what);

    bool ChecksWholeScene() const { return setup_.wholeScene; }
    // The file being checked, as given.
    const std::string& File() const { return setup_.file; }
    Scene& GetScene() const { return setup_.scene; }
    const Project& GetProject() const;
    std::string TypeName(const std::type_info& type) const;
    std::string LayerName(int layer) const;
    // A problem unless the object is on the named layer.
    void ExpectLayer(const SceneObject& object, std::string_view layer);
    // The root of a built copy of a stored template; null (and reported) when it does not build.
    SceneObject* BuiltTemplate(std::string_view name);
    // Position of an object in scene order (depth-first pre-order over the roots), -1 if not in the scene.
    int SceneOrder(const SceneObject& object) const;
    // A fact of the whole scene (its pool, its main camera, whether it holds a finish line),
    // computed by `compute` on first use and kept for the rest of this check: checks of
    // parts repeated across the scene would otherwise each walk all of it.
    template <class T, class F>
    const T& SceneFact(const std::string& name, F compute) {
        auto it = facts_.find(name);
        if (it == facts_.end()) it = facts_.emplace(name, std::any(T(compute()))).first;
        return *std::any_cast<T>(&it->second);
    }

    // Set by the runner before each check.
    void SetPlace(const SceneObject& object, std::string where);

private:
    Setup setup_;
    std::vector<std::string>& problems_;
    std::string place_;
    std::unordered_map<const SceneObject*, int> order_;
    std::unordered_set<std::string> said_;
    std::unordered_map<std::string, std::any> facts_;
};

using ComponentCheck = std::function<void(const Component&, CheckReport&)>;

}  // namespace herd
