#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/CheckReport.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneObject.h"

namespace herd {

class ComponentRegistry;
class SceneLoader;

// Reusable scene checks a component declares beside its fields:
//   f.Check(expect::Child(2, "slot holder"))
//    .Check(expect::Child(0, "follow body").Carries<RigidBody>().OnLayer("FollowObject"));
namespace expect {

// A part of the checked component's object, reached by child indices (as the
// component reads it), and what that part must carry.
class Part {
public:
    // Child `index` of this part; `role` names it in messages ("slot holder").
    Part Child(int index, std::string role) const;

    // A C on the part itself.
    template <class C>
    Part& Carries(std::string note = {}) {
        return Need([](const SceneObject& o) { return o.GetComponent<C>() != nullptr; }, typeid(C), false,
                    std::move(note));
    }
    // A C on the part or an active object below it, as GetComponentInChildren finds it.
    template <class C>
    Part& CarriesBelow(std::string note = {}) {
        return Need([](const SceneObject& o) { return o.GetComponentInChildren<C>() != nullptr; }, typeid(C), true,
                    std::move(note));
    }
    // ... also on inactive objects below, as GetComponentInChildren(true) finds it.
    template <class C>
    Part& CarriesBelowEvenInactive(std::string note = {}) {
        return Need([](const SceneObject& o) { return o.GetComponentInChildren<C>(true) != nullptr; }, typeid(C), true,
                    std::move(note));
    }
    Part& OnLayer(std::string layer);
    Part& Tagged(std::string tag);

    void operator()(const Component& component, CheckReport& report) const;

private:
    struct Step {
        int index;
        std::string role;
    };
    struct Requirement {
        std::function<void(const SceneObject& part, const std::string& name, CheckReport& report)> check;
    };

    Part& Need(bool (*has)(const SceneObject&), const std::type_info& type, bool below, std::string note);
    std::string NameOf(const SceneObject& part) const;

    std::vector<Step> steps_;
    std::vector<Requirement> needs_;
};

// The checked component's own object.
inline Part Self() { return Part(); }
// Child `index` of the checked component's object.
inline Part Child(int index, std::string role) { return Part().Child(index, std::move(role)); }

}  // namespace expect

// Runs every declared check (field checks, then the component's own) over a built
// scene, object by object in scene order, inactive objects included. Templates the
// checks ask about are built once into a scratch scene of their own.
class SceneChecker {
public:
    SceneChecker(SceneLoader& loader, const Project& project);
    ~SceneChecker();

    // Problems of `scene`, each "file: object/path: Type[.field]: what". `wholeScene`
    // is false for a template file on its own.
    std::vector<std::string> Check(Scene& scene, const std::string& file, bool wholeScene);

private:
    SceneObject* BuiltTemplate(std::string_view name, std::string& why);

    const ComponentRegistry& registry_;
    SceneLoader& loader_;
    std::unique_ptr<Scene> copies_;
    std::map<std::string, SceneObject*, std::less<>> built_;
    std::map<std::string, std::string, std::less<>> broken_;
};

}  // namespace herd
