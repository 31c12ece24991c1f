// Prints the libFuzzer dictionary of one target's format. Scene and template keys come
// from the component registry (every type's declared fields and enumeration names) and
// the project (layers, tags, templates), so the dictionary follows the declarations.
#include <cstdio>
#include <set>
#include <string>

#include "app/GameHost.h"
#include "platform/scene/ComponentRegistry.h"

using namespace herd;

namespace {

// Writes one quoted entry per line in libFuzzer's dictionary syntax. A byte outside 0x20 to 0x7E
// becomes \xHH, and a quote or backslash gets a backslash in front, so the newlines in the
// formation separator come out as \x0A and the entry stays on one line.
void Print(const std::set<std::string>& words) {
    for (const std::string& w : words) {
        std::string escaped;
        for (char c : w) {
            // The cast must come before the comparison and the formatting: where char is signed,
            // 0xFF would be -1 and format as FFFFFFFF, which does not fit in `hex`.
            auto byte = static_cast<unsigned char>(c);
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            if (byte < 0x20 || byte > 0x7E) escaped += hex;
            else if (c == '"' || c == '\\') escaped += std::string("\\") + c;
            else escaped += c;
        }
        std::printf("\"%s\"\n", escaped.c_str());
    }
}

// Wraps each word in JSON quotes, so the fuzzer inserts a complete string literal; Print then
// escapes those quotes.
std::set<std::string> Quoted(std::initializer_list<const char*> words) {
    std::set<std::string> out;
    for (const char* w : words) out.insert(std::string("\"") + w + "\"");
    return out;
}

const std::set<std::string> kJsonTokens = {"{", "}", "[", "]", ":", ",", "true", "false", "null", "1e999", "-1e999",
                                           "1e39", "18446744073709551616", "-0", "\\u0000", "\\ud800", "\xff"};

// Numbers of each class that a float field reads badly: tiny (0 as a float), denormal
// (as a float or a double), huge (beyond a float, or far beyond any size).
const std::set<std::string> kValueClasses = {"1e-50", "-1e-50", "1e-45", "1e-40", "1.1754942e-38", "4.9e-324", "1e-320",
                                             "1e-6", "0.001", "0.0001", "1e19", "1e30", "-1e30", "3.4e38", "3.5e38",
                                             "1e300", "100000000", "2147483647", "10000", "10001", "4096"};

// Names of the first level and of the crowd, formation and pool fields it overrides.
std::set<std::string> FormationWords() {
    std::set<std::string> words = Quoted({"overrides", "PlayerCrowd", "Kit", "CrowdController", "RandomDistributor",
                                          "Pools:PoolManager", "template", "Crowd"});
    ComponentRegistry registry;
    RegisterAllComponents(registry);
    // Each name here must be a registered type, because the result of Find is used directly.
    for (const char* type : {"CrowdController", "RandomDistributor", "PoolManager"})
        for (const FieldDesc& field : registry.Find(type)->fields) words.insert("\"" + field.name + "\"");
    // Must match the project fuzzer's separator byte for byte, both newlines included, or the
    // input is never split into its two parts.
    words.insert("\n#formation\n");
    return words;
}

std::set<std::string> SceneWords() {
    std::set<std::string> words = Quoted({"name", "objects", "tag", "layer", "active", "position", "rotation", "scale",
                                          "children", "components", "template", "overrides", "type", "enabled", "."});
    ComponentRegistry registry;
    RegisterAllComponents(registry);
    // The names come from the registry itself, so each Find in this loop has a type to return.
    for (const std::string& name : registry.Names()) {
        words.insert("\"" + name + "\"");
        for (const FieldDesc& field : registry.Find(name)->fields) {
            words.insert("\"" + field.name + "\"");
            for (const EnumName& e : field.enumNames) words.insert(std::string("\"") + e.name + "\"");
        }
    }
    std::string error;
    // When the shipped assets do not open, the layers, tags and templates are left out and the
    // rest of the dictionary is still printed.
    if (auto host = GameHost::Open(DefaultAssetsDir(), std::nullopt, error)) {
        for (int layer = 0; layer < 32; ++layer)
            if (const std::string& name = host->GetProject().LayerName(layer); !name.empty())
                words.insert("\"" + name + "\"");
        for (const std::string& tag : host->GetProject().Tags()) words.insert("\"" + tag + "\"");
        // A template is referred to by its file name without the extension: Fuzzed.json is
        // "Fuzzed".
        for (const auto& entry : std::filesystem::directory_iterator(host->GetProject().TemplatesDir()))
            words.insert("\"" + entry.path().stem().string() + "\"");
    }
    return words;
}

}  // namespace

int main(int argc, char** argv) {
    std::string target = argc > 1 ? argv[1] : "";
    std::set<std::string> words = kJsonTokens;
    if (target == "scene" || target == "template") {
        words.merge(SceneWords());
        // Copied with insert, since merge would have to take the nodes out of a const set.
        words.insert(kValueClasses.begin(), kValueClasses.end());
    } else if (target == "input") {
        words.merge(Quoted({"frame", "down", "move", "up", "world", "start", "click", "Settings"}));
    } else if (target == "project") {
        words.merge(Quoted({"layers", "tags", "ignoredCollisions", "physics", "fixedStep", "raysHitTriggers", "gravity",
                            "scenes", "scenes/Logo.json", "scenes/Loading.json", "scenes/Level1.json", "Default",
                            "Crowd", "Untagged", "Player", "render"}));
        words.merge(FormationWords());
        words.insert(kValueClasses.begin(), kValueClasses.end());
    } else if (target == "settings") {
        // The numbers are quoted too, so they arrive as JSON strings: the limits of a 32-bit int
        // and one past the upper limit.
        words.merge(Quoted({"CurrentLevel", "Coins", "2147483647", "-2147483648", "2147483648"}));
    } else if (target == "cmdline") {
        // Assigned, not merged: a command line is not JSON, so the JSON tokens are dropped. The
        // newline entry is what separates two arguments in that fuzzer's input.
        words = {"--frames", "--seconds", "--fps", "--data-dir", "--report", "--scene", "--level", "--input",
                 "--start-game-at", "--capture", "--capture-every", "--screenshot", "--screen", "--size",
                 "--screenshot-after", "--headless", "--assets", "--version", "--help", "-h", "\n", "=", "x",
                 "1080x1920", "9223372036854775808", "1e308", "nan", "-1"};
    } else {
        std::fprintf(stderr, "usage: herdline_fuzz_dictionary scene|template|settings|input|project|cmdline\n");
        return 2;
    }
    Print(words);
    return 0;
}
