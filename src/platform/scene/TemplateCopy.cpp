/*
 * Turns a built object tree into flat, index-based lists and replays them to produce further
 * copies. Make numbers the objects in pre-order, then records the components in attach order and
 * each reference field as object numbers, giving up with a reason when something cannot be
 * reproduced. CopyInto works in three passes, objects, then components with their plain fields,
 * then references, because a reference may name an object or component that comes later. The same
 * index means the same object in the source list and in the new one, which is what redirects
 * references into the copy.
 */
#include "platform/scene/TemplateCopy.h"

#include <algorithm>
#include <map>

#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Scene.h"

namespace herd {

namespace {
// Copied as they are, these kinds would still name the source tree, so they are recorded as
// indices instead.
bool IsReference(FieldKind kind) {
    return kind == FieldKind::ObjectRef || kind == FieldKind::ComponentRef || kind == FieldKind::ObjectRefList;
}
}  // namespace

TemplateCopy::~TemplateCopy() = default;

std::unique_ptr<TemplateCopy> TemplateCopy::Make(std::unique_ptr<Scene> built, SceneObject& root,
                                                 std::vector<Component*> attachOrder,
                                                 const ComponentRegistry& registry, std::string& why) {
    std::unique_ptr<TemplateCopy> copy(new TemplateCopy());
    std::map<const SceneObject*, int> indexOf;
    std::vector<int> depths;
    // Pre-order, dead and inactive objects included: the loader made them all.
    root.VisitSubtree(true, [&](const SceneObject& o) {
        const int index = static_cast<int>(copy->objects_.size());
        indexOf[&o] = index;
        // The root counts as parentless here even if it has a parent, which would not be in the
        // map. For the others, pre-order has already entered the parent, so the lookup succeeds.
        const SceneObject* parent = index == 0 ? nullptr : o.Parent();
        const int parentIndex = parent ? indexOf.at(parent) : -1;
        copy->objects_.push_back(const_cast<SceneObject*>(&o));
        copy->parents_.push_back(parentIndex);
        depths.push_back(parentIndex < 0 ? 0 : depths[static_cast<std::size_t>(parentIndex)] + 1);
        copy->depth_ = std::max(copy->depth_, depths.back());
        return true;
    });
    std::size_t components = 0;
    for (const SceneObject* o : copy->objects_) components += o->Components().size();
    // A component missing from the attach order would be silently absent from each copy, so a
    // differing count refuses the template.
    if (components != attachOrder.size()) {
        why = "its components were not all attached by the loader";
        return nullptr;
    }
    for (Component* c : attachOrder) {
        auto object = indexOf.find(&c->Object());
        const ComponentType* type = registry.FindByType(typeid(*c));
        if (object == indexOf.end() || !type) {
            why = "a component outside the tree or of no registered type";
            return nullptr;
        }
        const int part = static_cast<int>(copy->parts_.size());
        // The type and field pointers kept from here on belong to the registry, whose entries must
        // stay in place as long as this copy is used.
        copy->parts_.push_back({object->second, c, type});
        for (const FieldDesc& field : type->fields) {
            if (!IsReference(field.kind)) {
                if (!field.copy) {
                    why = type->name + "." + field.name + " cannot be copied";
                    return nullptr;
                }
                continue;
            }
            Reference ref{part, &field, {}};
            auto add = [&](const SceneObject* target) {
                if (!target) {
                    // An unset reference is valid and kept as -1; only a target missing from the
                    // map makes the template uncopyable.
                    ref.targets.push_back(-1);
                    return true;
                }
                auto it = indexOf.find(target);
                if (it == indexOf.end()) return false;
                ref.targets.push_back(it->second);
                return true;
            };
            bool inside = true;
            if (field.kind == FieldKind::ObjectRefList) {
                for (const auto& h : *static_cast<const std::vector<Handle<SceneObject>>*>(field.member(*c)))
                    inside = add(h.Get()) && inside;
            } else {
                inside = add(field.referencedObject(*c));
            }
            if (!inside) {
                why = type->name + "." + field.name + " names an object outside the template";
                return nullptr;
            }
            copy->references_.push_back(std::move(ref));
        }
    }
    // The source objects and components are held by raw pointer, so their scene is kept alive with
    // them. Moving the owning pointer does not move the scene itself.
    copy->scene_ = std::move(built);
    return copy;
}

SceneObject& TemplateCopy::CopyInto(Scene& scene, SceneObject* parent) const {
    std::vector<SceneObject*> made;
    made.reserve(objects_.size());
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        const SceneObject& from = *objects_[i];
        // A parent's index is lower than its child's, so its copy is already in the list.
        SceneObject* under = parents_[i] < 0 ? parent : made[static_cast<std::size_t>(parents_[i])];
        SceneObject& to = scene.CreateObject(from.Name(), under);
        to.SetTag(from.Tag());
        to.SetLayer(from.Layer());
        // A new object starts with its own active flag set, so only a cleared one needs carrying
        // over.
        if (!from.ActiveSelf()) to.SetActive(false);
        to.GetTransform().CopyLocalPlacement(from.GetTransform());
        made.push_back(&to);
    }
    std::vector<Component*> parts;
    parts.reserve(parts_.size());
    for (const Part& part : parts_) {
        // Parts follow the attach order of the whole tree, not object by object, so one object's
        // components may be interleaved with another's.
        Component& to = made[static_cast<std::size_t>(part.object)]->Attach(part.type->make());
        to.SetEnabled(part.source->Enabled());
        for (const FieldDesc& field : part.type->fields)
            if (field.copy) field.copy(*part.source, to);
        parts.push_back(&to);
    }
    // As the loader resolves references: once every object and component exists.
    for (const Reference& ref : references_) {
        Component& to = *parts[static_cast<std::size_t>(ref.part)];
        void* member = ref.field->member(to);
        auto target = [&](int index) { return made[static_cast<std::size_t>(index)]; };
        if (ref.field->kind == FieldKind::ObjectRefList) {
            auto& list = *static_cast<std::vector<Handle<SceneObject>>*>(member);
            list.clear();
            // Unset entries are dropped, so targets 2, -1, 5 give a list of two handles.
            for (int index : ref.targets)
                if (index >= 0) list.push_back(HandleOf(*target(index)));
            continue;
        }
        // A single reference has exactly one target recorded. For a component reference that is
        // the object, and the field's own lookup then finds the component on the copied object.
        const int index = ref.targets.front();
        if (index < 0) {
            static_cast<HandleBase*>(member)->Reset();
        } else if (ref.field->kind == FieldKind::ObjectRef) {
            *static_cast<Handle<SceneObject>*>(member) = HandleOf(*target(index));
        } else {
            *static_cast<HandleBase*>(member) = ref.field->findTarget(*target(index));
        }
    }
    return *made.front();
}

}  // namespace herd
