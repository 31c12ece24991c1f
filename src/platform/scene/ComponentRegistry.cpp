/*
 * Keeps component descriptions by registered name, plus a second map from C++ type to that name. A
 * lookup by type goes through both maps, so the description is stored once.
 */
#include "platform/scene/ComponentRegistry.h"

#include <cstdlib>
#include <memory>

#include <cxxabi.h>

namespace herd {

namespace {

// A base class that reference fields may name (such as core's Crowd) is not
// registered itself: messages show its C++ name, without the namespace.
std::string ReadableName(const std::type_info& type) {
    int status = 0;
    // The demangler allocates with malloc, hence std::free. If it fails, the mangled name is
    // shown.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    // Removes the six characters of "herd::", so "herd::Crowd" becomes "Crowd".
    if (name.starts_with("herd::")) name.erase(0, 6);
    return name;
}

}  // namespace

// The pointer refers into `fields` and lasts only while that list is unchanged.
const FieldDesc* ComponentType::FindField(std::string_view fieldName) const {
    for (const FieldDesc& f : fields)
        if (f.name == fieldName) return &f;
    return nullptr;
}

void ComponentRegistry::Add(ComponentType type) {
    nameByType_.insert_or_assign(type.type, type.name);
    // Copied first because `type` is moved from in the next statement. Adding a name again
    // replaces its description.
    std::string name = type.name;
    byName_.insert_or_assign(std::move(name), std::move(type));
}

const ComponentType* ComponentRegistry::Find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : &it->second;
}

const ComponentType* ComponentRegistry::FindByType(const std::type_info& type) const {
    auto it = nameByType_.find(std::type_index(type));
    return it == nameByType_.end() ? nullptr : Find(it->second);
}

// Unlike FindByType, this has an answer for unregistered types.
std::string ComponentRegistry::NameOf(const std::type_info& type) const {
    auto it = nameByType_.find(std::type_index(type));
    return it == nameByType_.end() ? ReadableName(type) : it->second;
}

std::vector<std::string> ComponentRegistry::Names() const {
    std::vector<std::string> names;
    for (const auto& [name, type] : byName_) names.push_back(name);
    return names;
}

}  // namespace herd
