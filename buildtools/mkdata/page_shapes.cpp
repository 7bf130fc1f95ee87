// Things and scenes for the pages (see page_shapes.h).
#include "page_shapes.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace mkdata {

namespace {

// The attribute makes the compiler check the arguments from the second on against the format
// string, which matters with the long coordinate lists below.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
    // Text longer than 4095 characters is cut silently, so anything of unbounded length must be
    // joined with + instead of being passed through here.
    char text[4096];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

// Lists the corners * 2 vertices of a star, alternating between radius r and r * inner. Angle 0
// points up and angles grow clockwise, since SVG's y axis runs down. With centre 50,50, r 50,
// inner 0.45 and 5 corners, the first vertex is 50.0,0.0 and the second, 36 degrees on, is
// 63.2,31.8.
std::string Points(double cx, double cy, double r, double inner, int corners, double turn) {
    std::string points;
    for (int i = 0; i < corners * 2; ++i) {
        const double a = turn + M_PI * i / corners;
        const double d = i % 2 ? r * inner : r;
        points += Format("%.1f,%.1f ", cx + d * std::sin(a), cy - d * std::cos(a));
    }
    return points;
}

} // namespace

std::string FillColour(int n) {
    static const char* const colours[] = {"#e8302a", "#f29a1d", "#f5d60f", "#3fae3a", "#2f7fe0",
                                          "#9b4fd6", "#ec4fa8", "#1fb5b0", "#8b5a2b", "#7fc8f8"};
    // The second remainder keeps negative numbers in range: -3 % 10 is -3, plus 10 is 7, so index
    // 7. 12 wraps to 2.
    return colours[((n % 10) + 10) % 10];
}

// Returns an SVG fragment for one thing centred on cx, cy. Every coordinate is a fraction of r,
// half the size, so shapes scale as a whole, while outline widths stay fixed. Later elements paint
// over earlier ones, so their order matters. A kind that matches no test gets the balloon at the
// end. The fill is pasted into a single-quoted attribute unescaped, so it must not contain a
// single quote.
std::string ThingSvg(const std::string& kind, double cx, double cy, double size,
                     const std::string& fill) {
    const double r = size / 2;
    const char* f = fill.c_str();
    const char* line = "stroke='#000' stroke-width='2' stroke-linejoin='round'";
    if (kind == "star")
        return Format("<polygon points='%s' fill='%s' %s/>", Points(cx, cy, r, 0.45, 5, 0).c_str(),
                      f, line);
    // The outline starts and ends at the bottom tip; its two mirrored curves meet in the notch at
    // cy - 0.4r.
    if (kind == "heart")
        return Format("<path d='M%.1f %.1f C%.1f %.1f %.1f %.1f %.1f %.1f C%.1f %.1f %.1f %.1f "
                      "%.1f %.1f Z' fill='%s' %s/>",
                      cx, cy + r * 0.9, cx - r * 1.6, cy - r * 0.1, cx - r * 0.6, cy - r * 1.2, cx,
                      cy - r * 0.4, cx + r * 0.6, cy - r * 1.2, cx + r * 1.6, cy - r * 0.1, cx,
                      cy + r * 0.9, f, line);
    // Only the walls take the fill. For size 100 at 50,50 the walls span y 45 to 95 and the door
    // 70 to 95, so both stand on the same line.
    if (kind == "house")
        return Format("<rect x='%.1f' y='%.1f' width='%.1f' height='%.1f' fill='%s' %s/>"
                      "<polygon points='%.1f,%.1f %.1f,%.1f %.1f,%.1f' fill='#c0392b' %s/>"
                      "<rect x='%.1f' y='%.1f' width='%.1f' height='%.1f' fill='#8b5a2b' %s/>",
                      cx - r * 0.7, cy - r * 0.1, r * 1.4, r * 1.0, f, line, cx - r * 0.9,
                      cy - r * 0.1, cx, cy - r * 0.95, cx + r * 0.9, cy - r * 0.1, line,
                      cx - r * 0.15, cy + r * 0.4, r * 0.3, r * 0.5, line);
    // The trunk comes first so that the crown, which reaches down to cy + 0.35r, hides its top.
    if (kind == "tree")
        return Format("<rect x='%.1f' y='%.1f' width='%.1f' height='%.1f' fill='#8b5a2b' %s/>"
                      "<circle cx='%.1f' cy='%.1f' r='%.1f' fill='%s' %s/>",
                      cx - r * 0.12, cy, r * 0.24, r * 0.95, line, cx, cy - r * 0.3, r * 0.65, f,
                      line);
    if (kind == "apple")
        return Format("<circle cx='%.1f' cy='%.1f' r='%.1f' fill='%s' %s/><path d='M%.1f %.1f "
                      "L%.1f %.1f' %s/><ellipse cx='%.1f' cy='%.1f' rx='%.1f' ry='%.1f' "
                      "fill='#3fae3a' %s/>",
                      cx, cy + r * 0.1, r * 0.8, f, line, cx, cy - r * 0.6, cx + r * 0.1,
                      cy - r * 0.95, line, cx + r * 0.35, cy - r * 0.8, r * 0.25, r * 0.12, line);
    // The tail's point at cx - 0.5r lies inside the body, whose left end is cx - 0.6r, so the body
    // drawn over it leaves no gap.
    if (kind == "fish")
        return Format("<polygon points='%.1f,%.1f %.1f,%.1f %.1f,%.1f' fill='%s' %s/>"
                      "<ellipse cx='%.1f' cy='%.1f' rx='%.1f' ry='%.1f' fill='%s' %s/>"
                      "<circle cx='%.1f' cy='%.1f' r='%.1f' fill='#000'/>",
                      cx - r * 0.5, cy, cx - r, cy - r * 0.45, cx - r, cy + r * 0.45, f, line, cx,
                      cy, r * 0.6, r * 0.4, f, line, cx + r * 0.3, cy - r * 0.1, r * 0.07);
    // Ears go before the head, which covers their inner edges.
    if (kind == "cat")
        return Format("<polygon points='%.1f,%.1f %.1f,%.1f %.1f,%.1f' fill='%s' %s/>"
                      "<polygon points='%.1f,%.1f %.1f,%.1f %.1f,%.1f' fill='%s' %s/>"
                      "<circle cx='%.1f' cy='%.1f' r='%.1f' fill='%s' %s/>"
                      "<circle cx='%.1f' cy='%.1f' r='%.1f' fill='#000'/>"
                      "<circle cx='%.1f' cy='%.1f' r='%.1f' fill='#000'/>",
                      cx - r * 0.7, cy - r * 0.3, cx - r * 0.6, cy - r, cx - r * 0.15, cy - r * 0.6,
                      f, line, cx + r * 0.7, cy - r * 0.3, cx + r * 0.6, cy - r, cx + r * 0.15,
                      cy - r * 0.6, f, line, cx, cy, r * 0.7, f, line, cx - r * 0.25, cy - r * 0.1,
                      r * 0.08, cx + r * 0.25, cy - r * 0.1, r * 0.08);
    // The cabin's bottom, -0.55r + 0.4r, equals the body's top at -0.15r. Change one and the other
    // must follow.
    if (kind == "car")
        return Format("<rect x='%.1f' y='%.1f' width='%.1f' height='%.1f' rx='%.1f' fill='%s' "
                      "%s/><rect x='%.1f' y='%.1f' width='%.1f' height='%.1f' fill='%s' %s/>"
                      "<circle cx='%.1f' cy='%.1f' r='%.1f' fill='#333' %s/>"
                      "<circle cx='%.1f' cy='%.1f' r='%.1f' fill='#333' %s/>",
                      cx - r * 0.4, cy - r * 0.55, r * 0.8, r * 0.4, r * 0.1, f, line, cx - r,
                      cy - r * 0.15, r * 2, r * 0.5, f, line, cx - r * 0.55, cy + r * 0.4, r * 0.22,
                      line, cx + r * 0.55, cy + r * 0.4, r * 0.22, line);
    if (kind == "boat")
        return Format("<polygon points='%.1f,%.1f %.1f,%.1f %.1f,%.1f %.1f,%.1f' fill='%s' %s/>"
                      "<polygon points='%.1f,%.1f %.1f,%.1f %.1f,%.1f' fill='#fff' %s/>",
                      cx - r, cy + r * 0.2, cx + r, cy + r * 0.2, cx + r * 0.6, cy + r * 0.7,
                      cx - r * 0.6, cy + r * 0.7, f, line, cx, cy - r, cx, cy + r * 0.1,
                      cx + r * 0.7, cy + r * 0.1, line);
    // Six petals sit 60 degrees apart on a ring of 0.4r around the flower's head, 0.35r above cy.
    // They are placed between stem and centre disc, so they hide the stem's end and the disc hides
    // where they meet.
    if (kind == "flower") {
        std::string petals;
        for (int p = 0; p < 6; ++p)
            petals += Format("<circle cx='%.1f' cy='%.1f' r='%.1f' fill='%s' %s/>",
                             cx + r * 0.4 * std::cos(p * M_PI / 3),
                             cy - r * 0.35 + r * 0.4 * std::sin(p * M_PI / 3), r * 0.25, f, line);
        return Format("<path d='M%.1f %.1f L%.1f %.1f' stroke='#2e8b2e' stroke-width='3'/>%s"
                      "<circle cx='%.1f' cy='%.1f' r='%.1f' fill='#f5d60f' %s/>",
                      cx, cy + r, cx, cy - r * 0.35, petals.c_str(), cx, cy - r * 0.35, r * 0.2,
                      line);
    }
    if (kind == "sun")
        return Format("<polygon points='%s' fill='%s' %s/><circle cx='%.1f' cy='%.1f' r='%.1f' "
                      "fill='%s' %s/>",
                      Points(cx, cy, r, 0.7, 10, 0).c_str(), f, line, cx, cy, r * 0.55, f, line);
    if (kind == "ball")
        return Format("<circle cx='%.1f' cy='%.1f' r='%.1f' fill='%s' %s/><path d='M%.1f %.1f "
                      "Q%.1f %.1f %.1f %.1f' fill='none' %s/>",
                      cx, cy, r * 0.85, f, line, cx - r * 0.85, cy, cx, cy - r * 0.5, cx + r * 0.85,
                      cy, line);
    // The tail starts at the kite's lowest corner, cy + 0.5r, and ends at cy + r.
    if (kind == "kite")
        return Format("<polygon points='%.1f,%.1f %.1f,%.1f %.1f,%.1f %.1f,%.1f' fill='%s' %s/>"
                      "<path d='M%.1f %.1f Q%.1f %.1f %.1f %.1f' fill='none' %s/>",
                      cx, cy - r, cx + r * 0.6, cy - r * 0.2, cx, cy + r * 0.5, cx - r * 0.6,
                      cy - r * 0.2, f, line, cx, cy + r * 0.5, cx + r * 0.3, cy + r * 0.75,
                      cx - r * 0.1, cy + r, line);
    if (kind == "moon")
        return Format("<path d='M%.1f %.1f A%.1f %.1f 0 1 0 %.1f %.1f A%.1f %.1f 0 1 1 %.1f "
                      "%.1f Z' fill='%s' %s/>",
                      cx + r * 0.2, cy - r * 0.9, r * 0.9, r * 0.9, cx + r * 0.2, cy + r * 0.9,
                      r * 0.7, r * 0.7, cx + r * 0.2, cy - r * 0.9, f, line);
    // A balloon on its string.
    return Format("<ellipse cx='%.1f' cy='%.1f' rx='%.1f' ry='%.1f' fill='%s' %s/><path "
                  "d='M%.1f %.1f Q%.1f %.1f %.1f %.1f' fill='none' %s/>",
                  cx, cy - r * 0.25, r * 0.55, r * 0.7, f, line, cx, cy + r * 0.45, cx - r * 0.2,
                  cy + r * 0.7, cx, cy + r, line);
}

// Composes sky, ground, sun and three trees from back to front. All variation comes from one
// generator seeded here, so adding, removing or moving a Next call changes everything drawn after
// it. lineArt affects only fills and makes no draws, so a seed keeps the same layout in both
// modes.
std::string SceneSvg(int seed, int width, int height, bool lineArt) {
    Random random{uint32_t(seed)};
    const double w = width, h = height;
    auto colour = [lineArt](const char* c) {
        return lineArt ? std::string("#fff") : std::string(c);
    };
    std::string s = Format("<rect width='%d' height='%d' fill='%s'/>", width, height,
                           colour("#bfe6ff").c_str());
    // A draw of 4 at height 400 puts the horizon at 0.59 * 400 = 236.
    const double horizon = h * (0.55 + random.Next(10) / 100.0);
    // T mirrors the control point of Q, so the left half rises above the horizon and the right
    // half dips below it, each by 0.06h (24 at height 400). The path then runs down to the bottom
    // corners to close the ground.
    s += Format("<path d='M0 %.1f Q%.1f %.1f %.1f %.1f T%.1f %.1f L%.1f %.1f L0 %.1f Z' "
                "fill='%s' stroke='#000' stroke-width='2'/>",
                horizon, w * 0.25, horizon - h * 0.12, w * 0.5, horizon, w, horizon, w, h, h,
                colour("#8fd46b").c_str());
    s +=
        ThingSvg("sun", w * (0.1 + random.Next(20) / 100.0), h * 0.15, h * 0.16, colour("#f5d60f"));
    // Trees start from 0.15, 0.45 and 0.75 of the width (90, 270 and 450 at width 600) before the
    // random shift. Each is centred on the horizon, so its trunk stands in the ground painted
    // earlier.
    for (int t = 0; t < 3; ++t)
        s += ThingSvg("tree", w * (0.15 + 0.3 * t + random.Next(8) / 100.0), horizon,
                      h * (0.2 + random.Next(8) / 100.0), colour("#3fae3a"));
    return s;
}

// Wraps the fragment in an svg element and renders it at the same width and height, so one drawing
// unit is one pixel.
Picture DrawSvg(const std::string& body, int width, int height) {
    // The body is appended outside Format because a whole scene may exceed its buffer.
    const std::string svg = Format("<svg xmlns='http://www.w3.org/2000/svg' width='%d' "
                                   "height='%d'>",
                                   width, height) +
                            body + "</svg>";
    Picture picture;
    std::string error;
    // A drawing that fails to render ends the whole program with status 1, so callers have no
    // error to check.
    if (!SvgRenderText(svg, width, height, picture, error)) {
        std::fprintf(stderr, "mkdata: a page drawing: %s\n", error.c_str());
        std::exit(1);
    }
    return picture;
}

} // namespace mkdata
