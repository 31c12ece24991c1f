#pragma once

#include <memory>
#include <string>
#include <vector>

namespace herd {

class Component;
class ComponentRegistry;
class Scene;
class SceneObject;
struct ComponentType;
struct FieldDesc;

// A template built once, in a scene of its own whose hooks never run, kept so that
// later copies are made from the built objects rather than by reading the template's
// data again: a pool of a thousand persons reads the file once. A copy is the built
// tree as the loader makes it: the same objects in the same order, each component
// attached in the loader's order and given every declared field's value, references
// pointed at the copy's own objects.
class TemplateCopy {
public:
    // Null, with `why` set, when the built tree cannot be copied faithfully: a field
    // whose value cannot be copied, or a reference leaving the tree. `attachOrder`
    // lists the tree's components in the order the loader attached them.
    static std::unique_ptr<TemplateCopy> Make(std::unique_ptr<Scene> built, SceneObject& root,
                                              std::vector<Component*> attachOrder, const ComponentRegistry& registry,
                                              std::string& why);
    ~TemplateCopy();

    // Builds a copy into `scene` under `parent` (a root when null); runs no hooks, so
    // the caller suspends them as the loader does.
    SceneObject& CopyInto(Scene& scene, SceneObject* parent) const;

    // Levels of objects below the root (0 for a lone root).
    int Depth() const { return depth_; }
    const SceneObject& Root() const { return *objects_.front(); }

private:
    struct Part {
        int object;  // index in objects_
        const Component* source;
        const ComponentType* type;
    };
    // One reference field of a part, as indices of the objects it names (-1: none).
    struct Reference {
        int part;
        const FieldDesc* field;
        std::vector<int> targets;
    };

    TemplateCopy() = default;

    std::unique_ptr<Scene> scene_;
    std::vector<SceneObject*> objects_;  // pre-order, as the loader creates them
    std::vector<int> parents_;           // index of each object's parent, -1 for the root
    std::vector<Part> parts_;            // in the loader's attach order
    std::vector<Reference> references_;
    int depth_ = 0;
};

}  // namespace herd
