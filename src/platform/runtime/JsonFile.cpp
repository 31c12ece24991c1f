/*
 * Turns JSON text into a document, or into a one-line error that names the file. The file reader
 * loads the whole file into memory and passes it to the text parser, so both report problems in
 * the same form. Results come back as true or false, with the reason in `error`.
 */
#include "platform/runtime/JsonFile.h"

#include <fstream>
#include <sstream>

namespace herd {

bool ParseJsonText(const std::string& text, const std::string& fileName, nlohmann::json& out, std::string& error) {
    try {
        // A throw happens before the assignment, so a failed parse leaves `out` as it was.
        out = nlohmann::json::parse(text);
        return true;
    } catch (const nlohmann::json::parse_error& e) {
        // Turn the byte offset into a line and column a designer can find.
        std::size_t line = 1, column = 1;
        std::size_t end = std::min<std::size_t>(e.byte > 0 ? e.byte - 1 : 0, text.size());
        for (std::size_t i = 0; i < end; ++i) {
            if (text[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        std::string what = e.what();
        if (auto colon = what.rfind(": "); colon != std::string::npos) what = what.substr(colon + 2);
        error = fileName + ": line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + what;
        return false;
    } catch (const nlohmann::json::exception& e) {
        // Well-formed text the parser still refuses, such as a number beyond a double (1e400).
        std::string what = e.what();
        // Drops the library's "[json.exception...] " tag and keeps the readable part.
        if (auto bracket = what.find("] "); bracket != std::string::npos) what = what.substr(bracket + 2);
        error = fileName + ": " + what;
        return false;
    }
}

bool ReadJsonFile(const std::filesystem::path& file, nlohmann::json& out, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + ": cannot be read";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return ParseJsonText(text.str(), file.string(), out, error);
}

}  // namespace herd
