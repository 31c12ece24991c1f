/*
 * Parses JSON through nlohmann's SAX interface, so that nesting is limited during the parse and a
 * problem becomes one error line. A file is checked and read into a string first, then parsed
 * either into one document by DepthLimitedBuilder or element by element by ListBuilder, which
 * hands each element to the caller's taker. A builder stops the parser by returning false and
 * keeps the cause in its own flags and offset. The two Parse functions read these afterwards to
 * choose the message, and make a new builder for each parse.
 */
#include "platform/data/JsonFile.h"

#include <fstream>
#include <optional>
#include <sstream>

#include "platform/log/QuotedText.h"

namespace herd {

using nlohmann::json;

namespace {

// "line L, column C" of a byte offset, counted as an editor shows it (columns in bytes).
std::string Place(const std::string& text, std::size_t offset) {
    std::size_t line = 1, column = 1;
    std::size_t end = std::min(offset, text.size());
    for (std::size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The reason of a parser message without nlohmann's "[json.exception...] parse error at
// ...:" prefix and without the "last read" echo, which repeats raw bytes of the file.
std::string Reason(const std::string& what) {
    std::string reason = what;
    if (auto bracket = reason.find("] "); reason.starts_with("[json.exception") && bracket != std::string::npos)
        reason = reason.substr(bracket + 2);
    if (reason.starts_with("parse error"))
        if (auto colon = reason.find(": "); colon != std::string::npos) reason = reason.substr(colon + 2);
    if (auto echo = reason.find("; last read: "); echo != std::string::npos) reason = reason.substr(0, echo);
    return PrintableText(reason);
}

// Byte offset where the nesting of brackets outside strings first passes kMaxJsonDepth.
std::size_t TooDeepAt(const std::string& text) {
    // The text is scanned again because the parser's start events carry no offset. The count goes
    // as depth_ does in the builders, so it stops at the same bracket, the 257th one open at once.
    // If there is none, the text's size is returned.
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            // An escape takes the next byte along with it, so an escaped quote does not end the
            // string.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return text.size();
}

// nlohmann's own document builder, with the nesting counted and the first problem kept
// (with its place) instead of thrown.
class DepthLimitedBuilder {
public:
    explicit DepthLimitedBuilder(json& out) : dom_(out, false) {}

    bool null() { return dom_.null(); }
    bool boolean(bool v) { return dom_.boolean(v); }
    bool number_integer(json::number_integer_t v) { return dom_.number_integer(v); }
    bool number_unsigned(json::number_unsigned_t v) { return dom_.number_unsigned(v); }
    bool number_float(json::number_float_t v, const json::string_t& s) { return dom_.number_float(v, s); }
    bool string(json::string_t& v) { return dom_.string(v); }
    bool binary(json::binary_t& v) { return dom_.binary(v); }
    // Enter comes first, so a container past the limit is never added to the document.
    bool start_object(std::size_t n) { return Enter() && dom_.start_object(n); }
    bool key(json::string_t& k) { return dom_.key(k); }
    bool end_object() { return Leave() && dom_.end_object(); }
    bool start_array(std::size_t n) { return Enter() && dom_.start_array(n); }
    bool end_array() { return Leave() && dom_.end_array(); }
    template <class Exception>
    bool parse_error(std::size_t offset, const std::string&, const Exception& e) {
        // The offset counts the bytes read, the offending one included.
        offset_ = offset > 0 ? offset - 1 : 0;
        reason_ = Reason(e.what());
        return false;
    }

    bool TooDeep() const { return tooDeep_; }
    std::size_t Offset() const { return offset_; }
    const std::string& ReasonText() const { return reason_; }

private:
    // With 256 containers open, the next one makes 257 and returns false. That ends the parse
    // without a call to parse_error, so tooDeep_ is the only trace of the cause.
    bool Enter() {
        if (++depth_ <= kMaxJsonDepth) return true;
        tooDeep_ = true;
        return false;
    }
    bool Leave() {
        --depth_;
        return true;
    }

    nlohmann::detail::json_sax_dom_parser<json> dom_;
    int depth_ = 0;
    bool tooDeep_ = false;
    std::size_t offset_ = 0;
    std::string reason_;
};

// Hands each element of a top-level list on as soon as it is read, so a long list
// never sits in memory whole; nesting is counted and problems are kept as above.
class ListBuilder {
public:
    explicit ListBuilder(const JsonElementTaker& take) : take_(take) {}

    bool null() { return Scalar([](Dom& d) { return d.null(); }); }
    bool boolean(bool v) { return Scalar([v](Dom& d) { return d.boolean(v); }); }
    bool number_integer(json::number_integer_t v) { return Scalar([v](Dom& d) { return d.number_integer(v); }); }
    bool number_unsigned(json::number_unsigned_t v) { return Scalar([v](Dom& d) { return d.number_unsigned(v); }); }
    bool number_float(json::number_float_t v, const json::string_t& s) {
        return Scalar([&](Dom& d) { return d.number_float(v, s); });
    }
    bool string(json::string_t& v) { return Scalar([&](Dom& d) { return d.string(v); }); }
    bool binary(json::binary_t& v) { return Scalar([&](Dom& d) { return d.binary(v); }); }
    bool start_object(std::size_t n) { return Open(false) && dom_->start_object(n); }
    // A key comes only inside an object, and so inside an element, for which Begin has already
    // filled dom_.
    bool key(json::string_t& k) { return dom_->key(k); }
    bool end_object() { return Close([](Dom& d) { return d.end_object(); }); }
    // Opening the top-level list leaves depth_ at 1 with dom_ still empty, so dom_->start_array
    // must not be reached then. A list inside it has a depth_ of 2 or more.
    bool start_array(std::size_t n) { return Open(true) && (depth_ == 1 || dom_->start_array(n)); }
    bool end_array() { return Close([](Dom& d) { return d.end_array(); }); }
    template <class Exception>
    bool parse_error(std::size_t offset, const std::string&, const Exception& e) {
        offset_ = offset > 0 ? offset - 1 : 0;
        reason_ = Reason(e.what());
        return false;
    }

    bool NotAList() const { return notAList_; }
    bool TooDeep() const { return tooDeep_; }
    bool Refused() const { return refused_; }
    const std::string& RefusedWhy() const { return refusedWhy_; }
    std::size_t Offset() const { return offset_; }
    const std::string& ReasonText() const { return reason_; }

private:
    using Dom = nlohmann::detail::json_sax_dom_parser<json>;

    // depth_ is 0 outside the list, 1 between its elements and higher inside one. A plain value
    // met at 1 is a whole element, so it is begun, filled and handed on at once; deeper down it
    // just joins the element being built.
    template <class F>
    bool Scalar(F f) {
        if (depth_ == 0) return NotList();
        if (depth_ > 1) return f(*dom_);
        Begin();
        return f(*dom_) && Finish();
    }
    bool Open(bool isArray) {
        if (depth_ == 0) {
            if (!isArray) return NotList();
            depth_ = 1;  // the list itself: no document for it
            return true;
        }
        if (depth_ == 1) Begin();
        if (++depth_ > kMaxJsonDepth) {
            tooDeep_ = true;
            return false;
        }
        return true;
    }
    // In [1,{"a":[2]}] the inner ] takes depth_ from 3 to 2 and the element goes on. The } takes
    // it to 1, so Finish hands the object on with index 1, and the last ] takes it to 0.
    template <class F>
    bool Close(F f) {
        if (depth_ == 1) {  // the end of the list
            depth_ = 0;
            return true;
        }
        --depth_;
        return f(*dom_) && (depth_ > 1 || Finish());
    }
    bool NotList() {
        notAList_ = true;
        return false;
    }
    void Begin() {
        element_ = json();
        dom_.emplace(element_, false);
    }
    // A taker that wants to keep the element must copy it, since the next Begin overwrites
    // element_.
    bool Finish() {
        dom_.reset();
        if (take_(element_, index_++, refusedWhy_)) return true;
        refused_ = true;
        return false;
    }

    const JsonElementTaker& take_;
    json element_;
    std::optional<Dom> dom_;
    std::size_t index_ = 0;
    int depth_ = 0;
    bool notAList_ = false;
    bool tooDeep_ = false;
    bool refused_ = false;
    std::string refusedWhy_;
    std::size_t offset_ = 0;
    std::string reason_;
};

// The whole of a regular file (a folder, a pipe or a device is refused: reading one
// could block or never end).
bool ReadTextFile(const std::filesystem::path& file, std::string& text, std::string& error) {
    std::string name = PrintableText(file.string(), 300);
    std::error_code ec;
    auto status = std::filesystem::status(file, ec);
    if (ec || !std::filesystem::exists(status)) {
        error = name + ": cannot be read" + (ec ? ": " + ec.message() : std::string());
        return false;
    }
    if (!std::filesystem::is_regular_file(status)) {
        error = name + ": cannot be read: " +
                (std::filesystem::is_directory(status) ? "is a folder" : "not a regular file");
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = name + ": cannot be read";
        return false;
    }
    std::ostringstream buffer;
    // An empty file inserts nothing and only sets the fail bit of buffer. The text is then "" and
    // counts as read, and it is the parser that refuses it.
    buffer << in.rdbuf();
    text = buffer.str();
    return true;
}

}  // namespace

bool ParseJsonText(const std::string& text, const std::string& fileName, json& out, std::string& error) {
    std::string file = PrintableText(fileName, 300);
    try {
        json doc;
        DepthLimitedBuilder builder(doc);
        if (json::sax_parse(text, &builder)) {
            // Reached only after a complete parse, so `out` keeps its old value on failure.
            out = std::move(doc);
            return true;
        }
        // Tested first, because offset_ and reason_ are set only by parse_error and still hold
        // their initial values after a stop for depth.
        if (builder.TooDeep())
            error = file + ": " + Place(text, TooDeepAt(text)) + ": values nested more than " +
                    std::to_string(kMaxJsonDepth) + " deep";
        else
            error = file + ": " + Place(text, builder.Offset()) + ": " + builder.ReasonText();
    } catch (const json::exception& e) {
        error = file + ": " + Reason(e.what());
    }
    return false;
}

bool ReadJsonFile(const std::filesystem::path& file, json& out, std::string& error) {
    std::string text;
    return ReadTextFile(file, text, error) && ParseJsonText(text, file.string(), out, error);
}

bool ParseJsonListText(const std::string& text, const std::string& fileName, const JsonElementTaker& take,
                       std::string& error) {
    std::string file = PrintableText(fileName, 300);
    try {
        ListBuilder builder(take);
        // When this returns false, the elements before the problem have already gone to the taker,
        // and nothing here takes them back.
        if (json::sax_parse(text, &builder)) return true;
        if (builder.Refused())
            error = builder.RefusedWhy();
        else if (builder.NotAList())
            error = file + ": top level: expected a list";
        else if (builder.TooDeep())
            error = file + ": " + Place(text, TooDeepAt(text)) + ": values nested more than " +
                    std::to_string(kMaxJsonDepth) + " deep";
        else
            error = file + ": " + Place(text, builder.Offset()) + ": " + builder.ReasonText();
    } catch (const json::exception& e) {
        // The taker runs inside the try, so a json::exception it throws also ends here, as a
        // message without a line and column.
        error = file + ": " + Reason(e.what());
    }
    return false;
}

bool ReadJsonListFile(const std::filesystem::path& file, const JsonElementTaker& take, std::string& error) {
    std::string text;
    return ReadTextFile(file, text, error) && ParseJsonListText(text, file.string(), take, error);
}

}  // namespace herd
