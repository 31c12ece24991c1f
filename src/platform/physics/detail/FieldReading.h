#pragma once

#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace herd::detail {

inline constexpr float kNoUpperLimit = std::numeric_limits<float>::max();

// Reads the keys of a small JSON object field ({"friction": 0.2, ...}) and keeps
// the first problem as the loader's message for that field.
class ObjectFieldReader {
public:
    ObjectFieldReader(const nlohmann::json& value, std::string form) : value_(value), form_(std::move(form)) {
        if (!value_.is_object()) problem_ = "expected " + form_ + ", got " + Describe(value_);
    }

    // Leaves `out` unchanged when the key is absent; a value outside [low, high] is a problem.
    void Number(const char* key, float& out, float low, float high) {
        if (!problem_.empty()) return;
        known_.push_back(key);
        auto it = value_.find(key);
        if (it == value_.end()) return;
        if (!it->is_number()) {
            problem_ = std::string(key) + ": expected a number, got " + Describe(*it);
            return;
        }
        double v = it->get<double>();
        if (v < low || v > high) {
            problem_ = std::string(key) + ": " + Describe(*it) + " is outside " + Range(low, high);
            return;
        }
        out = static_cast<float>(v);
    }

    // The first problem, unknown keys included; empty when the value was fine.
    std::string Problem() const {
        if (!problem_.empty()) return problem_;
        for (auto& [key, v] : value_.items()) {
            bool known = false;
            for (const std::string& k : known_) known = known || k == key;
            if (!known) return "unknown key \"" + key + "\" (expected " + form_ + ")";
        }
        return {};
    }

private:
    static std::string Describe(const nlohmann::json& v) {
        std::string text = v.dump();
        return text.size() > 40 ? text.substr(0, 37) + "..." : text;
    }
    static std::string Range(float low, float high) {
        auto text = [](float f) { return nlohmann::json(f).dump(); };
        return high == kNoUpperLimit ? "[" + text(low) + ", any]" : "[" + text(low) + ", " + text(high) + "]";
    }

    const nlohmann::json& value_;
    std::string form_;
    std::string problem_;
    std::vector<std::string> known_;
};

}  // namespace herd::detail
