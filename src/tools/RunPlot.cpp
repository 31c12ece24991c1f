/*
 * Turns a run's JSON report into one SVG page: the crowd's size as a curve over z, labelled
 * vertical lines for what it met, and a dot for the result. RunPlotSvg first picks one scene's
 * range of frames, then reads the sampled path into a Track, which gives the mark builders a z for
 * a frame. Marks and path points fix the Scale, labels are packed into rows against it, and the
 * size range is then stretched to leave those rows room. The SVG is written back to front, so
 * later elements cover earlier ones.
 */
#include "tools/RunPlot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace herd {

using nlohmann::json;

namespace {

constexpr double kWidth = 960, kHeight = 540;
// Margins around the drawing area, which is 860 by 410: x runs from 70 to 930, y from 70 at the
// top to 480 at the bottom.
constexpr double kLeft = 70, kRight = 30, kTop = 70, kBottom = 60;

// Works in one pass over the input, so the '&' of an entity just written is not escaped again. The
// cast to unsigned keeps bytes from 0x80 up, and with them UTF-8 names; as a signed char they
// would be negative and dropped.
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

// Coordinates get a fixed single decimal, a tenth of an SVG unit.
std::string Num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

// Axis figures: "20", "2.5".
std::string Tick(double v) {
    char buf[32];
    // Adding up steps can leave a tiny remainder, or a negative zero, where 0 is meant; %g would
    // print that as "1e-17" or "-0".
    std::snprintf(buf, sizeof buf, "%g", std::abs(v) < 1e-9 ? 0.0 : v);
    return buf;
}

// Strings come out bare, since dump() would put them in quotes; integers, booleans and null go
// through dump().
std::string Text(const json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number_float()) {  // a multiplier of 3.8000000675 reads as 3.8
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.2f", value.get<double>());
        std::string text = buf;
        // The format leaves two decimals, so the zeros cut here stand after the point: "3.80"
        // becomes "3.8", and "4.00" becomes "4." and then "4".
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.') text.pop_back();
        return text;
    }
    return value.dump();
}

// An entry without a frame counts as frame 0.
long long FrameOf(const json& entry) { return entry.value("frame", 0LL); }

// The frames [first, end) of the scene to draw.
struct Window {
    long long first = 0;
    long long end = std::numeric_limits<long long>::max();
    bool Holds(const json& entry) const { return FrameOf(entry) >= first && FrameOf(entry) < end; }
};

// The latest OnWin or OnLose decides. With scenes starting at 0, 400 and 900 and a result on frame
// 850 the window is [400, 900). Without a result the loop runs through, leaving the last scene's
// start and an open end. The scenes must be in order of their frames.
Window SceneWindow(const json& report) {
    std::optional<long long> resultFrame;
    for (const json& e : report.value("events", json::array()))
        if (e.value("name", "") == "OnWin" || e.value("name", "") == "OnLose") resultFrame = FrameOf(e);
    const json scenes = report.value("scenes", json::array());
    Window w;
    for (std::size_t i = 0; i < scenes.size(); ++i) {
        const long long start = FrameOf(scenes[i]);
        // A scene that starts on the result's own frame does not end the window but becomes its
        // start.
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
    // Samples without a three-part position are skipped. Points keep the report's order, and ZAt
    // needs that order to be ascending by frame.
    Track(const json& report, const Window& w) {
        for (const json& p : report.value("crowdPath", json::array()))
            if (w.Holds(p) && p.contains("position") && p["position"].size() == 3)
                points_.push_back({FrameOf(p), p["position"][2].get<double>()});
    }
    bool Empty() const { return points_.empty(); }
    const std::vector<PathPoint>& Points() const { return points_; }
    // Linear between the two samples around the frame: with z 5 at frame 100 and z 8 at frame 110,
    // frame 104 gives 5 + 3 * 4 / 10 = 6.2. With no samples it gives 0.
    double ZAt(long long frame) const {
        if (points_.empty()) return 0;
        if (frame <= points_.front().frame) return points_.front().z;
        for (std::size_t i = 1; i < points_.size(); ++i)
            if (frame <= points_[i].frame) {
                // The frame lies after a's, or an earlier turn or the check of the front would
                // have returned, and not after b's. So the divisor below is above zero, even if
                // two samples share a frame.
                const PathPoint& a = points_[i - 1];
                const PathPoint& b = points_[i];
                return a.z + (b.z - a.z) * double(frame - a.frame) / double(b.frame - a.frame);
            }
        return points_.back().z;
    }

private:
    std::vector<PathPoint> points_;
};

// The size of the last entry at or before the frame, as sizes are reported when they change. It is
// 0 before the first entry, and the entries must be in frame order.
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

// Maps z and size to page coordinates. zTo must differ from zFrom and sizeMax must not be 0, as
// both are divided by.
struct Scale {
    double zFrom, zTo, sizeMax;
    // zFrom may be the larger one, which mirrors the axis: from 0 to -100, z -25 is a quarter of
    // the way, at x = 285.
    double X(double z) const { return kLeft + (z - zFrom) / (zTo - zFrom) * (kWidth - kLeft - kRight); }
    // SVG's y grows downwards, so size 0 lies on the bottom axis at 480 and sizeMax at 70.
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

// Zero counts as positive and reads "+0"; to_string brings the minus sign itself.
std::string Signed(int n) { return (n >= 0 ? "+" : "") + std::to_string(n); }

// Per element (by name, in order of first appearance): its first frame and the total
// of its counts, from report entries of one list that pass `take`.
struct Tally {
    long long first = 0;
    int total = 0;
    // A copy of the whole entry, from which the callers read fields such as `kind` and `reads`.
    json firstEntry;
};

// Entries of -5 on frame 100 and -3 on frame 110 under one name become one tally with first 100
// and total -8. The results own their data, so the entries may be a temporary.
template <class Take>
std::vector<std::pair<std::string, Tally>> TallyByName(const json& entries, const Window& w, Take take) {
    std::vector<std::pair<std::string, Tally>> tallies;
    for (const json& e : entries) {
        if (!w.Holds(e) || !take(e)) continue;
        const std::string name = Text(e.value("name", json("?")));
        auto it = std::find_if(tallies.begin(), tallies.end(), [&](const auto& t) { return t.first == name; });
        if (it == tallies.end()) {
            tallies.push_back({name, Tally{FrameOf(e), 0, e}});
            // push_back may have moved the elements, so the iterator is taken anew.
            it = tallies.end() - 1;
        }
        it->second.total += e.value("count", 0);
    }
    return tallies;
}

// The lambda keeps the bare pointer, so `cause` must outlive it; string literals do. The
// comparison is by text, as value() gives a std::string here.
auto CauseIs(const char* cause) {
    return [cause](const json& e) { return e.value("cause", "") == cause; };
}

// A gate as the player read it coming up ("x2", "+10"), then what it really did when
// that differs ("x2: +25", "+10: +4" for a crowd that filled up).
std::vector<Mark> GateMarks(const json& report, const Window& w, const Track& track) {
    std::vector<Mark> marks;
    for (const auto& [name, g] : TallyByName(report.value("gates", json::array()), w, [](const json&) { return true; })) {
        const std::string kind = Text(g.firstEntry.value("kind", json("?")));
        std::string label = g.firstEntry.contains("reads") ? Text(g.firstEntry["reads"]) : kind;
        // "+10" with a total of 10 stays "+10", while "x2" with a total of 25 becomes "x2: +25". A
        // gate without `reads` shows its kind instead, as in "Add: +10".
        if (label != Signed(g.total)) label += ": " + Signed(g.total);
        // Green for these two kinds, red for other ones.
        const bool good = kind == "Add" || kind == "Multiply";
        marks.push_back({track.ZAt(g.first), label, good ? "#2a9d3f" : "#c0392b"});
    }
    return marks;
}

// "slider -30" where the crowd first met it.
std::vector<Mark> ObstacleMarks(const json& report, const Window& w, const Track& track) {
    std::vector<Mark> marks;
    // Losses of one obstacle over several frames are summed into one mark, placed at the first of
    // them.
    for (const auto& [name, o] : TallyByName(report.value("changes", json::array()), w, CauseIs("obstacle")))
        marks.push_back({track.ZAt(o.first), Text(o.firstEntry.value("kind", json("obstacle"))) + " " + Signed(o.total),
                         "#d35400"});
    return marks;
}

// "enemy -6" where the crowds first touched; an enemy that showed itself and was
// never touched is "enemy 0" where it stood then.
std::vector<Mark> EnemyMarks(const json& report, const Window& w, const Track& track) {
    const auto contacts = TallyByName(report.value("changes", json::array()), w, CauseIs("enemy"));
    std::vector<Mark> marks;
    // Names that already have a mark. Touched enemies go in first, so the second loop adds just
    // the untouched ones, and one mark for an enemy that shows itself twice.
    std::vector<std::string> marked;
    for (const auto& [name, c] : contacts) {
        marks.push_back({track.ZAt(c.first), "enemy " + Signed(c.total), "#8e44ad"});
        marked.push_back(name);
    }
    for (const json& e : report.value("enemies", json::array())) {
        const std::string name = Text(e.value("name", json("enemy")));
        if (!w.Holds(e) || e.value("what", "") != "show" ||
            std::find(marked.begin(), marked.end(), name) != marked.end())
            continue;
        const json position = e.value("position", json());
        // Without a usable position the mark falls back to where the crowd was on that frame.
        const bool placed = position.is_array() && position.size() == 3 && position[2].is_number();
        marks.push_back({placed ? position[2].get<double>() : track.ZAt(FrameOf(e)), "enemy 0", "#8e44ad"});
        marked.push_back(name);
    }
    return marks;
}

// "neutral +6" where it joined; one never met is "neutral 6 missed" where it stands.
std::vector<Mark> NeutralMarks(const json& report, const Window& w, const Track& track) {
    const auto joins = TallyByName(report.value("changes", json::array()), w, CauseIs("neutral"));
    std::vector<Mark> marks;
    for (const auto& [name, j] : joins) marks.push_back({track.ZAt(j.first), "neutral " + Signed(j.total), "#7f8c8d"});
    for (const json& e : report.value("neutralCrowds", json::array())) {
        const std::string name = Text(e.value("name", json("?")));
        // Matched by name, so a crowd's name must be the same in `changes` and in `neutralCrowds`.
        const bool joined = std::any_of(joins.begin(), joins.end(), [&](const auto& j) { return j.first == name; });
        if (w.Holds(e) && !joined && e.contains("position") && e["position"].size() == 3)
            marks.push_back({e["position"][2].get<double>(), "neutral " + std::to_string(e.value("size", 0)) + " missed",
                             "#7f8c8d"});
    }
    return marks;
}

// The finish line, with what the end-of-level run used up after it.
std::optional<Mark> FinishMark(const json& report, const Window& w, const Track& track) {
    // Summed before the event is looked for, because the sum becomes part of the finish line's
    // label.
    int endRun = 0;
    for (const json& c : report.value("changes", json::array()))
        if (w.Holds(c) && c.value("cause", "") == "endRun") endRun += c.value("count", 0);
    for (const json& e : report.value("events", json::array()))
        if (w.Holds(e) && e.value("name", "") == "OnPlayingEndLevel")
            return Mark{track.ZAt(FrameOf(e)), endRun ? "finish, end run " + Signed(endRun) : "finish", "#000000",
                        false};
    return std::nullopt;
}

constexpr double kLabelSize = 11, kLabelGap = 3, kRowHeight = 13;

// Wider than the sans-serif letters and figures of the labels at their size, so
// labels kept apart by it never touch.
double LabelWidth(const std::string& label) {
    std::size_t characters = 0;
    for (unsigned char c : label)
        if ((c & 0xC0) != 0x80) ++characters;  // UTF-8: count each character once
    // 6.82 units a character, so "enemy -6" with its 8 characters counts as 54.56 wide.
    return double(characters) * kLabelSize * 0.62;
}

struct LabelPlace {
    int row = 0;
    bool leftOfLine = false;
};

// Each label goes on the first row where it touches no other, right of its line if
// there is room on the page, else (or when that side is taken) left of it.
std::vector<LabelPlace> PlaceLabels(const std::vector<Mark>& marks, const Scale& scale) {
    // The least free space between two labels in one row.
    constexpr double kApart = 6;
    std::vector<std::size_t> order(marks.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Going from left to right packs the rows tightly; marks at the same x keep their order.
    // Indices are sorted rather than marks, so that places[i] still belongs to marks[i].
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return scale.X(marks[a].z) < scale.X(marks[b].z); });
    // For each row, the spans from left to right edge that are already taken.
    std::vector<std::vector<std::pair<double, double>>> rows;
    std::vector<LabelPlace> places(marks.size());
    for (std::size_t i : order) {
        const double x = scale.X(marks[i].z), w = LabelWidth(marks[i].label);
        // Marks at x 100 and 120 with labels 54.56 wide: the first takes 103 to 157.56 in row 0.
        // The second would start at 123 and collide, and its left side would start at 62.44, under
        // the limit of 72, so it goes to row 1.
        const std::pair<double, double> right{x + kLabelGap, x + kLabelGap + w}, left{x - kLabelGap - w, x - kLabelGap};
        std::vector<std::pair<double, double>> sides;
        if (right.second <= kWidth - 4) sides.push_back(right);
        if (left.first >= kLeft + 2) sides.push_back(left);  // clear of the size axis' figures
        // A label too wide for either side still needs a place, and runs off the page on the
        // right.
        if (sides.empty()) sides.push_back(right);
        auto free = [&](const std::vector<std::pair<double, double>>& row, std::pair<double, double> span) {
            return std::none_of(row.begin(), row.end(), [&](const auto& taken) {
                return span.first < taken.second + kApart && taken.first < span.second + kApart;
            });
        };
        // Ends at the latest on a newly added row, which is empty and so takes any span.
        for (int r = 0;; ++r) {
            if (r == static_cast<int>(rows.size())) rows.emplace_back();
            // The right side is listed first, so it wins when both are free.
            auto side = std::find_if(sides.begin(), sides.end(), [&](const auto& span) { return free(rows[r], span); });
            if (side == sides.end()) continue;
            rows[r].push_back(*side);
            // A left span begins before the line and a right one after it, which tells the two
            // apart.
            places[i] = {r, side->first < x};
            break;
        }
    }
    return places;
}

// Where the level's result came: the crowd's place and size on that frame.
struct ResultPoint {
    double z;
    int size;
    std::string label;
};

// Uses the first result event inside the window. `crowd` must hold that window's entries alone, or
// SizeAt could give a size left over from an earlier scene.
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
    // Persons are whole, so the step is at least 1 even for a tiny crowd.
    const double sizeStep = std::max(1.0, TickStep(s.sizeMax, 6));
    // The small allowance keeps the last tick when the added steps land a hair above the end.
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
    // Cut to the window so that sizes of other scenes affect neither the curve nor the axis.
    json crowd = json::array();
    for (const json& e : report.value("crowd", json::array()))
        if (window.Holds(e)) crowd.push_back(e);

    // From here on the order of `marks` must not change: `places` refers to them by index, and
    // later lines are drawn over earlier ones.
    std::vector<Mark> marks = GateMarks(report, window, track);
    for (Mark& m : ObstacleMarks(report, window, track)) marks.push_back(std::move(m));
    for (Mark& m : EnemyMarks(report, window, track)) marks.push_back(std::move(m));
    for (Mark& m : NeutralMarks(report, window, track)) marks.push_back(std::move(m));
    const std::optional<Mark> finish = FinishMark(report, window, track);
    if (finish) marks.push_back(*finish);

    double zMin = 0, zMax = 1, sizeMax = 1;
    bool any = false;
    // The first z replaces the starting values, so a track far from 0 does not get an axis
    // stretched back to 0.
    auto take = [&](double z) {
        zMin = any ? std::min(zMin, z) : z;
        zMax = any ? std::max(zMax, z) : z;
        any = true;
    };
    for (const PathPoint& p : track.Points()) take(p.z);
    for (const Mark& m : marks) take(m.z);
    // Keeps the span at 1 or more, as Scale::X divides by it; with nothing to draw the axis runs
    // from 0 to 1.
    if (!any || zMax - zMin < 1) zMax = zMin + 1;
    for (const json& e : crowd) sizeMax = std::max(sizeMax, double(e.value("size", 0)));
    // The crowd runs from left to right whichever way along z the track goes.
    const bool forward = track.Empty() || track.Points().back().z >= track.Points().front().z;
    // A tenth of headroom above the largest size.
    Scale scale{forward ? zMin : zMax, forward ? zMax : zMin, sizeMax * 1.1};
    // The labels' rows sit above the crowd's highest point, so none hides the line.
    const std::vector<LabelPlace> places = PlaceLabels(marks, scale);
    int rows = 0;
    for (const LabelPlace& p : places) rows = std::max(rows, p.row + 1);
    const double area = kHeight - kTop - kBottom;
    // The cap leaves the curve at least 40% of the height and keeps the divisor below above zero.
    const double band = std::min(0.6 * area, rows * kRowHeight + 6);
    // With 3 rows the band is 45 high; a largest size of 40 then gives max(44, 40 * 410 / 365 =
    // 44.9), which puts the curve's top at y = 115, just under the band.
    scale.sizeMax = std::max(scale.sizeMax, sizeMax * area / (area - band));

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

    // Every line first, then every label over them, each with a white halo.
    svg << "<g class=\"lines\">\n";
    for (const Mark& m : marks) {
        const double x = scale.X(m.z);
        svg << "<line x1=\"" << Num(x) << "\" y1=\"" << kTop << "\" x2=\"" << Num(x) << "\" y2=\"" << kHeight - kBottom
            << "\" stroke=\"" << m.colour << "\" stroke-width=\"" << (m.dashed ? 1 : 2) << "\""
            << (m.dashed ? " stroke-dasharray=\"4 3\"" : "") << "/>\n";
    }
    // paint-order draws the white outline before the fill; the other way round it would eat into
    // the letters.
    svg << "</g>\n<g class=\"labels\" font-size=\"" << kLabelSize
        << "\" paint-order=\"stroke\" stroke=\"#ffffff\" stroke-width=\"3\" stroke-linejoin=\"round\">\n";
    for (std::size_t i = 0; i < marks.size(); ++i) {
        const double x = scale.X(marks[i].z);
        const LabelPlace& at = places[i];
        // The anchor follows the side, so the text grows away from its line and covers the span
        // PlaceLabels reserved.
        svg << "<text class=\"mark\" x=\"" << Num(at.leftOfLine ? x - kLabelGap : x + kLabelGap) << "\" y=\""
            << Num(kTop + 12 + kRowHeight * at.row) << "\" text-anchor=\"" << (at.leftOfLine ? "end" : "start")
            << "\" fill=\"" << marks[i].colour << "\">" << Escaped(marks[i].label) << "</text>\n";
    }
    svg << "</g>\n";

    svg << "<polyline fill=\"none\" stroke=\"#1f6fb2\" stroke-width=\"2\" points=\"";
    // One point per path sample, so a size change between two samples shows as a slope up to the
    // next one.
    for (const PathPoint& p : track.Points())
        svg << Num(scale.X(p.z)) << "," << Num(scale.Y(SizeAt(crowd, p.frame))) << " ";
    svg << "\"/>\n";
    if (const std::optional<ResultPoint> result = ResultAt(report, window, track, crowd)) {
        const double x = scale.X(result->z), y = scale.Y(result->size);
        // Within 150 of the page's right edge the label goes left of the dot, so it is not cut
        // off.
        const bool nearRight = x > kWidth - 150;
        svg << "<g class=\"result\"><circle cx=\"" << Num(x) << "\" cy=\"" << Num(y)
            << "\" r=\"6\" fill=\"#f39c12\" stroke=\"#333\"/><text x=\"" << Num(nearRight ? x - 9 : x + 9) << "\" y=\""
            << Num(y - 9) << "\" text-anchor=\"" << (nearRight ? "end" : "start") << "\" font-size=\"13\" font-weight=\"bold\">" << Escaped(result->label) << "</text></g>\n";
    }
    // The axes and any marks are still drawn; this text explains the absent curve.
    if (track.Empty())
        svg << "<text x=\"" << kWidth / 2 << "\" y=\"" << kHeight / 2
            << "\" text-anchor=\"middle\">no player crowd was seen</text>\n";
    svg << "</svg>\n";
    return svg.str();
}

}  // namespace herd
