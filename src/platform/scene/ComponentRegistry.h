#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"
#include "platform/scene/SceneObject.h"

namespace herd {

// A component type scene files can name: how to make one and its fields.
struct ComponentType {
    std::string name;
    std::type_index type;
    std::function<std::unique_ptr<Component>()> make;
    std::vector<FieldDesc> fields;
    std::vector<ComponentCheck> checks;  // what the type needs of its object, children and scene

    const FieldDesc* FindField(std::string_view fieldName) const;
};

template <class T>
concept DeclaresFields = requires(FieldList<T>& f) { T::DeclareFields(f); };

// Every component type by its scene-file name. Filled once at start-up by the
// platform's and the game's registration functions.
class ComponentRegistry {
public:
    template <class T>
    void Register(std::string name) {
        FieldList<T> fields;
        if constexpr (DeclaresFields<T>) T::DeclareFields(fields);
        Add(ComponentType{std::move(name), std::type_index(typeid(T)),
                          [] { return std::unique_ptr<Component>(std::make_unique<T>()); }, fields.Take(),
                          fields.TakeChecks()});
    }

    const ComponentType* Find(std::string_view name) const;
    const ComponentType* FindByType(const std::type_info& type) const;
    std::string NameOf(const std::type_info& type) const;
    std::vector<std::string> Names() const;

private:
    void Add(ComponentType type);

    std::map<std::string, ComponentType, std::less<>> byName_;
    std::map<std::type_index, std::string> nameByType_;
};

}  // namespace herd
