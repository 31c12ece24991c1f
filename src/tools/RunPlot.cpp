#include "tools/RunPlot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <optional>
#include <sstream>
#include <vector>

namespace herd {

using nlohmann::json;

namespace {

constexpr double kWidth = 960, kHeight = 540;
constexpr double kLeft = 70, kRight = 30, kTop = 70, kBottom = 60;

std::string Escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            default:
                // Control bytes are not allowed in XML 1.0 text.
                if (static_cast<unsigned char>(c) >= 0x20 || c == '\t' || c == '\n') out += c;
        }
    }
    return out;
}

std::string Num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

// Axis figures: "20", "2.5".
std::string Tick(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", std::abs(v) < 1e-9 ? 0.0 : v);
    return buf;
}

std::string Text(const json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number_float()) {  // a multiplier of 3.8000000675 reads as 3.8
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.2f", value.get<double>());
        std::string text = buf;
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.') text.pop_back();
        return text;
    }
    return value.dump();
}

long long FrameOf(const json& entry) { return entry.value("frame", 0LL); }

// The frames [first, end) of the scene to draw.
struct Window {
    long long first = 0;
    long long end = std::numeric_limits<long long>::max();
    bool Holds(const json& entry) const { return FrameOf(entry) >= first && FrameOf(entry) < end; }
};

Window SceneWindow(const json& report) {
    std::optional<long long> resultFrame;
    for (const json& e : report.value("events", json::array()))
        if (e.value("name", "") == "OnWin" || e.value("name", "") == "OnLose") resultFrame = FrameOf(e);
    const json scenes = report.value("scenes", json::array());
    Window w;
    for (std::size_t i = 0; i < scenes.size(); ++i) {
        const long long start = FrameOf(scenes[i]);
        if (resultFrame && start > *resultFrame) {
            w.end = start;
            break;
        }
        w.first = start;
    }
    return w;
}

struct PathPoint {
    long long frame;
    double z;
};

// The follow body's z at any frame, from the sampled path (held at its ends).
class Track {
public:
    Track(const json& report, const Window& w) {
        for (const json& p : report.value("crowdPath", json::array()))
            if (w.Holds(p) && p.contains("position") && p["position"].size() == 3)
                points_.push_back({FrameOf(p), p["position"][2].get<double>()});
    }
    bool Empty() const { return points_.empty(); }
    const std::vector<PathPoint>& Points() const { return points_; }
    double ZAt(long long frame) const {
        if (points_.empty()) return 0;
        if (frame <= points_.front().frame) return points_.front().z;
        for (std::size_t i = 1; i < points_.size(); ++i)
            if (frame <= points_[i].frame) {
                const PathPoint& a = points_[i - 1];
                const PathPoint& b = points_[i];
                return a.z + (b.z - a.z) * double(frame - a.frame) / double(b.frame - a.frame);
            }
        return points_.back().z;
    }

private:
    std::vector<PathPoint> points_;
};

int SizeAt(const json& crowd, long long frame) {
    int size = 0;
    for (const json& e : crowd)
        if (FrameOf(e) <= frame) size = e.value("size", size);
    return size;
}

struct Mark {
    double z;
    std::string label;
    std::string colour;
    bool dashed = true;
};

struct Scale {
    double zFrom, zTo, sizeMax;
    double X(double z) const { return kLeft + (z - zFrom) / (zTo - zFrom) * (kWidth - kLeft - kRight); }
    double Y(double size) const { return kHeight - kBottom - size / sizeMax * (kHeight - kTop - kBottom); }
};

// A step of 1, 2 or 5 times a power of ten giving about `count` ticks.
double TickStep(double span, int count) {
    const double raw = std::max(span, 1e-6) / count;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0})
        if (raw <= m * power) return m * power;
    return 10 * power;
}

std::vector<Mark> GateMarks(const json& report, const Window& w, const Track& track) {
    struct Gate {
        std::string kind;
        long long first = 0;
        int change = 0;
    };
    std::map<std::string, Gate> gates;
    std::vector<std::string> order;
    for (const json& e : report.value("gates", json::array())) {
        if (!w.Holds(e)) continue;
        const std::string name = Text(e.value("name", json("gate")));
        if (!gates.count(name)) {
            order.push_back(name);
            gates[name] = Gate{Text(e.value("kind", json("?"))), FrameOf(e), 0};
        }
        gates[name].change += e.value("count", 0);
    }
    std::vector<Mark> marks;
    for (const std::string& name : order) {
        const Gate& g = gates[name];
        const bool good = g.kind == "Add" || g.kind == "Multiply";
        marks.push_back({track.ZAt(g.first), g.kind + " " + (g.change >= 0 ? "+" : "") + std::to_string(g.change),
                         good ? "#2a9d3f" : "#c0392b"});
    }
    return marks;
}

// An enemy is marked where it stood when it showed itself; a report without places
// marks it where the crowd was at its first step after showing.
std::vector<Mark> EnemyMarks(const json& report, const Window& w, const Track& track) {
    std::map<std::string, std::string> what;
    std::map<std::string, long long> first;
    std::map<std::string, double> place;
    std::vector<std::string> order;
    for (const json& e : report.value("enemies", json::array())) {
        if (!w.Holds(e)) continue;
        const std::string name = Text(e.value("name", json("enemy")));
        const std::string step = Text(e.value("what", json("?")));
        const json position = e.value("position", json());
        if (!first.count(name)) {
            order.push_back(name);
            first[name] = FrameOf(e);
            if (position.is_array() && position.size() == 3 && position[2].is_number()) place[name] = position[2];
        } else {
            if (what[name] == "show") first[name] = FrameOf(e);
            what[name] += ",";
        }
        what[name] += step;
    }
    std::vector<Mark> marks;
    for (const std::string& name : order) {
        const double z = place.count(name) ? place[name] : track.ZAt(first[name]);
        marks.push_back({z, "enemy " + name + " (" + what[name] + ")", "#8e44ad"});
    }
    return marks;
}

std::vector<Mark> NeutralMarks(const json& report, const Window& w) {
    std::vector<Mark> marks;
    for (const json& e : report.value("neutralCrowds", json::array()))
        if (w.Holds(e) && e.contains("position") && e["position"].size() == 3)
            marks.push_back({e["position"][2].get<double>(), "neutral " + std::to_string(e.value("size", 0)),
                             "#7f8c8d"});
    return marks;
}

std::optional<Mark> FinishMark(const json& report, const Window& w, const Track& track) {
    for (const json& e : report.value("events", json::array()))
        if (w.Holds(e) && e.value("name", "") == "OnPlayingEndLevel")
            return Mark{track.ZAt(FrameOf(e)), "finish", "#000000", false};
    return std::nullopt;
}

// Where the level's result came: the crowd's place and size on that frame.
struct ResultPoint {
    double z;
    int size;
    std::string label;
};

std::optional<ResultPoint> ResultAt(const json& report, const Window& w, const Track& track, const json& crowd) {
    for (const json& e : report.value("events", json::array()))
        if (w.Holds(e) && (e.value("name", "") == "OnWin" || e.value("name", "") == "OnLose")) {
            const json multiplier = report.value("multiplier", json());
            std::string label = e["name"] == "OnWin" ? "won" : "lost";
            if (!multiplier.is_null()) label += " x" + Text(multiplier);
            return ResultPoint{track.ZAt(FrameOf(e)), SizeAt(crowd, FrameOf(e)), label};
        }
    return std::nullopt;
}

std::string Headline(const json& report) {
    std::string line = "result: " + Text(report.value("result", json("unknown")));
    const json multiplier = report.value("multiplier", json());
    line += " | multiplier: " + (multiplier.is_null() ? std::string("none") : "x" + Text(multiplier));
    if (report.contains("coins")) line += " | coins: " + Text(report["coins"]);
    return line;
}

void Axes(std::ostringstream& svg, const Scale& s) {
    const double x0 = kLeft, x1 = kWidth - kRight, y0 = kHeight - kBottom, y1 = kTop;
    svg << "<g stroke=\"#333\" stroke-width=\"1\">"
        << "<line x1=\"" << x0 << "\" y1=\"" << y0 << "\" x2=\"" << x1 << "\" y2=\"" << y0 << "\"/>"
        << "<line x1=\"" << x0 << "\" y1=\"" << y0 << "\" x2=\"" << x0 << "\" y2=\"" << y1 << "\"/></g>\n";
    svg << "<g font-size=\"11\" fill=\"#333\">\n";
    const double zStep = TickStep(s.zTo - s.zFrom, 10);
    for (double z = std::ceil(s.zFrom / zStep) * zStep; z <= s.zTo + 1e-9; z += zStep)
        svg << "<text x=\"" << Num(s.X(z)) << "\" y=\"" << y0 + 16 << "\" text-anchor=\"middle\">" << Tick(z)
            << "</text>\n";
    const double sizeStep = std::max(1.0, TickStep(s.sizeMax, 6));
    for (double n = 0; n <= s.sizeMax + 1e-9; n += sizeStep)
        svg << "<text x=\"" << x0 - 6 << "\" y=\"" << Num(s.Y(n) + 4) << "\" text-anchor=\"end\">" << Tick(n)
            << "</text>\n";
    svg << "</g>\n";
    svg << "<text x=\"" << (x0 + x1) / 2 << "\" y=\"" << kHeight - 15
        << "\" text-anchor=\"middle\" font-size=\"13\">distance along the track: z of the crowd (m)</text>\n";
    svg << "<text x=\"18\" y=\"" << (y0 + y1) / 2 << "\" text-anchor=\"middle\" font-size=\"13\" transform=\"rotate(-90 18 "
        << (y0 + y1) / 2 << ")\">player crowd size</text>\n";
}

}  // namespace

std::string RunPlotSvg(const json& report) {
    const Window window = SceneWindow(report);
    const Track track(report, window);
    json crowd = json::array();
    for (const json& e : report.value("crowd", json::array()))
        if (window.Holds(e)) crowd.push_back(e);

    std::vector<Mark> marks = GateMarks(report, window, track);
    for (Mark& m : EnemyMarks(report, window, track)) marks.push_back(std::move(m));
    for (Mark& m : NeutralMarks(report, window)) marks.push_back(std::move(m));
    const std::optional<Mark> finish = FinishMark(report, window, track);
    if (finish) marks.push_back(*finish);

    double zMin = 0, zMax = 1, sizeMax = 1;
    bool any = false;
    auto take = [&](double z) {
        zMin = any ? std::min(zMin, z) : z;
        zMax = any ? std::max(zMax, z) : z;
        any = true;
    };
    for (const PathPoint& p : track.Points()) take(p.z);
    for (const Mark& m : marks) take(m.z);
    if (!any || zMax - zMin < 1) zMax = zMin + 1;
    for (const json& e : crowd) sizeMax = std::max(sizeMax, double(e.value("size", 0)));
    // The crowd runs from left to right whichever way along z the track goes.
    const bool forward = track.Empty() || track.Points().back().z >= track.Points().front().z;
    const Scale scale{forward ? zMin : zMax, forward ? zMax : zMin, sizeMax * 1.1};

    std::ostringstream svg;
    svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << kWidth << "\" height=\"" << kHeight
        << "\" viewBox=\"0 0 " << kWidth << " " << kHeight << "\" font-family=\"sans-serif\">\n"
        << "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n"
        << "<text x=\"" << kLeft << "\" y=\"28\" font-size=\"16\" font-weight=\"bold\">"
        << Escaped("player crowd over the track") << "</text>\n"
        << "<text class=\"result\" x=\"" << kLeft << "\" y=\"50\" font-size=\"14\">" << Escaped(Headline(report))
        << "</text>\n";
    Axes(svg, scale);

    // Marks' labels go on staggered rows so neighbours do not overwrite each other.
    for (std::size_t i = 0; i < marks.size(); ++i) {
        const Mark& m = marks[i];
        const double x = scale.X(m.z);
        const bool nearRight = x > kWidth - 200;  // the label goes left of its line
        svg << "<g class=\"mark\"><line x1=\"" << Num(x) << "\" y1=\"" << kTop << "\" x2=\"" << Num(x) << "\" y2=\""
            << kHeight - kBottom << "\" stroke=\"" << m.colour << "\" stroke-width=\"" << (m.dashed ? 1 : 2) << "\""
            << (m.dashed ? " stroke-dasharray=\"4 3\"" : "") << "/>"
            << "<text x=\"" << Num(nearRight ? x - 3 : x + 3) << "\" y=\"" << kTop + 12 + 13 * double(i % 6)
            << "\" text-anchor=\"" << (nearRight ? "end" : "start") << "\" font-size=\"11\" fill=\"" << m.colour << "\">"
            << Escaped(m.label) << "</text></g>\n";
    }

    svg << "<polyline fill=\"none\" stroke=\"#1f6fb2\" stroke-width=\"2\" points=\"";
    for (const PathPoint& p : track.Points())
        svg << Num(scale.X(p.z)) << "," << Num(scale.Y(SizeAt(crowd, p.frame))) << " ";
    svg << "\"/>\n";
    if (const std::optional<ResultPoint> result = ResultAt(report, window, track, crowd)) {
        const double x = scale.X(result->z), y = scale.Y(result->size);
        const bool nearRight = x > kWidth - 150;
        svg << "<g class=\"result\"><circle cx=\"" << Num(x) << "\" cy=\"" << Num(y)
            << "\" r=\"6\" fill=\"#f39c12\" stroke=\"#333\"/><text x=\"" << Num(nearRight ? x - 9 : x + 9) << "\" y=\""
            << Num(y - 9) << "\" text-anchor=\"" << (nearRight ? "end" : "start") << "\" font-size=\"13\" font-weight=\"bold\">" << Escaped(result->label) << "</text></g>\n";
    }
    if (track.Empty())
        svg << "<text x=\"" << kWidth / 2 << "\" y=\"" << kHeight / 2
            << "\" text-anchor=\"middle\">no player crowd was seen</text>\n";
    svg << "</svg>\n";
    return svg.str();
}

}  // namespace herd
