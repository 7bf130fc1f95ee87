// The faces of the solids: which faces each kind has, the order they are painted in by the
// direction of the depth move, and the cones' outline seen from their apex.
#include <cmath>
#include <limits>

#include "document/mask_polygon.h"
#include "tools/drag_outline.h"
#include "tools/shape_solid.h"

namespace {

// One painted face: its index in the kind's face list and whether only a hollow solid shows it.
struct FaceStep {
    // Faces are numbered per kind: 0 is the near face of a box or prism but the base of a pyramid,
    // so a step has meaning only to the builder its table is passed with.
    uint8_t face;
    uint8_t hollowOnly;
};
// Steps past count are zero-filled and would read as face 0, so a loop over steps has to stop at
// count.
struct FaceOrder {
    uint8_t count;
    FaceStep steps[5];
};

constexpr uint8_t H = 1; // painted only when hollow

// Box faces.
enum { kBoxNear, kBoxTop, kBoxBottom, kBoxLeft, kBoxRight };
// The row is the value ShapeSolidDirection returns, so the rows must keep the order of
// ShapeDirection. Later steps cover earlier ones, which is why the near face comes last. With the
// near rectangle moved right and down, row 2 paints left and top in view and keeps bottom and
// right for a hollow box.
constexpr FaceOrder kBoxOrder[5] = {
    {1, {{kBoxNear, 0}}},
    {5, {{kBoxTop, H}, {kBoxRight, H}, {kBoxLeft, 0}, {kBoxBottom, 0}, {kBoxNear, 0}}},
    {5, {{kBoxBottom, H}, {kBoxRight, H}, {kBoxLeft, 0}, {kBoxTop, 0}, {kBoxNear, 0}}},
    {5, {{kBoxBottom, H}, {kBoxLeft, H}, {kBoxRight, 0}, {kBoxTop, 0}, {kBoxNear, 0}}},
    {5, {{kBoxTop, H}, {kBoxLeft, H}, {kBoxRight, 0}, {kBoxBottom, 0}, {kBoxNear, 0}}},
};

// Pyramid faces, by direction, upright then upside down.
enum { kPyrBase, kPyrNear, kPyrLeft, kPyrFar, kPyrRight };
// The first index is the upside-down flag. Upright, the base comes last in the two rows for upward
// or level moves and first in the two for downward moves; upside down it is the other way round.
constexpr FaceOrder kPyramidOrder[2][5] = {
    {
        {1, {{kPyrNear, 0}}},
        {5, {{kPyrFar, 0}, {kPyrRight, 0}, {kPyrLeft, 0}, {kPyrNear, 0}, {kPyrBase, 0}}},
        {5, {{kPyrBase, 0}, {kPyrFar, 0}, {kPyrRight, 0}, {kPyrLeft, 0}, {kPyrNear, 0}}},
        {5, {{kPyrBase, 0}, {kPyrFar, 0}, {kPyrLeft, 0}, {kPyrRight, 0}, {kPyrNear, 0}}},
        {5, {{kPyrFar, 0}, {kPyrLeft, 0}, {kPyrRight, 0}, {kPyrNear, 0}, {kPyrBase, 0}}},
    },
    {
        {1, {{kPyrNear, 0}}},
        {5, {{kPyrBase, H}, {kPyrFar, 0}, {kPyrRight, 0}, {kPyrLeft, 0}, {kPyrNear, 0}}},
        {5, {{kPyrFar, 0}, {kPyrRight, 0}, {kPyrLeft, 0}, {kPyrNear, 0}, {kPyrBase, 0}}},
        {5, {{kPyrFar, 0}, {kPyrLeft, 0}, {kPyrRight, 0}, {kPyrNear, 0}, {kPyrBase, 0}}},
        {5, {{kPyrBase, 0}, {kPyrFar, 0}, {kPyrLeft, 0}, {kPyrRight, 0}, {kPyrNear, 0}}},
    },
};

// Prism faces, by direction, upright then upside down.
enum { kPrismNear, kPrismBase, kPrismLeft, kPrismRight };
// As with the pyramid, the base ends a row when it faces the viewer; in the rows where it comes
// first it is hidden and shows in a hollow prism alone.
constexpr FaceOrder kPrismOrder[2][5] = {
    {
        {1, {{kPrismNear, 0}}},
        {3, {{kPrismLeft, 0}, {kPrismNear, 0}, {kPrismBase, 0}}},
        {4, {{kPrismBase, H}, {kPrismRight, 0}, {kPrismLeft, 0}, {kPrismNear, 0}}},
        {4, {{kPrismBase, H}, {kPrismLeft, 0}, {kPrismRight, 0}, {kPrismNear, 0}}},
        {3, {{kPrismRight, 0}, {kPrismNear, 0}, {kPrismBase, 0}}},
    },
    {
        {1, {{kPrismNear, 0}}},
        {4, {{kPrismBase, H}, {kPrismRight, 0}, {kPrismLeft, 0}, {kPrismNear, 0}}},
        {3, {{kPrismLeft, 0}, {kPrismNear, 0}, {kPrismBase, 0}}},
        {3, {{kPrismRight, 0}, {kPrismNear, 0}, {kPrismBase, 0}}},
        {4, {{kPrismBase, H}, {kPrismLeft, 0}, {kPrismRight, 0}, {kPrismNear, 0}}},
    },
};

// Appends entries to one face.
struct FaceWriter {
    // Borrowed, and its count must be zero before the first Put: NextFace sees to that for the
    // output faces, and Cone zero-initialises its local one.
    ShapeFace* face;
    void Put(int32_t x, int32_t y) {
        // Entries beyond the limit are dropped without a sign to the caller, so a new shape has to
        // be counted against kShapeFaceMaxEntries.
        if (face->count < kShapeFaceMaxEntries) face->points[face->count++] = {x, y};
    }
    void Put(POINT p) { Put(p.x, p.y); }
    // This entry is no point: it announces that the next four entries form one curve run. An arc
    // therefore costs five entries and a full ellipse twenty.
    void Marker() { Put(kPolyCurveRun, 4); }
};

// The quarter arcs of the ellipse in a rectangle, clockwise and backward.
enum Arc { kArcTR, kArcRB, kArcBL, kArcLT, kArcRT, kArcBR, kArcLB, kArcTL };

// Writes one quarter as a marker and four points, the inner two standing 2/9 of a side away from
// the corner. In a rectangle from 0 to 90 both ways, kArcTR gives (45,0), (70,0), (90,20),
// (90,45).
void PutArc(FaceWriter* w, Arc arc, const InclusiveRect& f) {
    const int32_t L = f.left, T = f.top, R = f.right, B = f.bottom;
    // Integer division makes h or v zero for sides under 5, which puts the inner points on the
    // corner. With top and bottom swapped v turns negative, so T + v still moves towards B.
    const int32_t h = 2 * (R - L) / 9, v = 2 * (B - T) / 9, cx = (L + R) / 2, cy = (T + B) / 2;
    // Indexed by Arc, so both must keep the same order. The last four rows are the first four with
    // their points reversed, for outlines that run counterclockwise.
    const POINT arcs[8][4] = {
        {{cx, T}, {R - h, T}, {R, T + v}, {R, cy}}, {{R, cy}, {R, B - v}, {R - h, B}, {cx, B}},
        {{cx, B}, {L + h, B}, {L, B - v}, {L, cy}}, {{L, cy}, {L, T + v}, {L + h, T}, {cx, T}},
        {{R, cy}, {R, T + v}, {R - h, T}, {cx, T}}, {{cx, B}, {R - h, B}, {R, B - v}, {R, cy}},
        {{L, cy}, {L, B - v}, {L + h, B}, {cx, B}}, {{cx, T}, {L + h, T}, {L, T + v}, {L, cy}},
    };
    w->Marker();
    for (const POINT& p : arcs[arc]) w->Put(p);
}

// The arcs start at the top centre and each begins where the one before ended. Cone counts on this
// start and direction when it treats the expanded points as quarters: top to right, right to
// bottom, bottom to left, left to top.
void PutEllipse(FaceWriter* w, const InclusiveRect& f) {
    for (Arc a : {kArcTR, kArcRB, kArcBL, kArcLT}) PutArc(w, a, f);
}

ShapeFace* NextFace(ShapeSolid* out) {
    ShapeFace* face = &out->faces[out->faceCount++];
    // The slot may hold entries from an earlier use of the same ShapeSolid, since ShapeSolidFaces
    // resets the face count alone.
    face->count = 0;
    return face;
}

void PutPoints(ShapeSolid* out, std::initializer_list<POINT> points) {
    FaceWriter w{NextFace(out)};
    for (const POINT& p : points) w.Put(p);
}

void PaintOrder(const FaceOrder& order, int hollow, ShapeSolid* out,
                void (*build)(int face, const InclusiveRect&, const InclusiveRect&, ShapeSolid*),
                const InclusiveRect& a, const InclusiveRect& b) {
    // Faces land in the output in paint order. Row 1 of the box table gives five faces when
    // hollow, otherwise just left, bottom and near.
    for (int i = 0; i < order.count; ++i)
        if (hollow || !order.steps[i].hollowOnly) build(order.steps[i].face, a, b, out);
}

// Points ending in 1 lie on the back rectangle a, those ending in 2 on the front one b. A side
// runs along b's edge and returns along a's in the opposite direction; the same direction twice
// would make the outline cross itself.
void BoxFace(int face, const InclusiveRect& a, const InclusiveRect& b, ShapeSolid* out) {
    const POINT tl1{a.left, a.top}, tr1{a.right, a.top}, br1{a.right, a.bottom},
        bl1{a.left, a.bottom};
    const POINT tl2{b.left, b.top}, tr2{b.right, b.top}, br2{b.right, b.bottom},
        bl2{b.left, b.bottom};
    switch (face) {
    case kBoxNear: PutPoints(out, {tl2, tr2, br2, bl2}); break;
    case kBoxTop: PutPoints(out, {tl2, tr2, tr1, tl1}); break;
    case kBoxBottom: PutPoints(out, {bl2, br2, br1, bl1}); break;
    case kBoxLeft: PutPoints(out, {bl2, tl2, tl1, bl1}); break;
    default: PutPoints(out, {br2, tr2, tr1, br1}); break;
    }
}

void PyramidFace(int face, const InclusiveRect& a, const InclusiveRect& b, ShapeSolid* out) {
    // The apex lies midway between the two top edges: for a from 0 to 100 and b from 40 to 140
    // across, x is 280 / 4 = 70. It uses tops alone and the base bottoms alone, so swapping them
    // turns the pyramid over without other code.
    const POINT apex{(a.right + b.left + a.left + b.right) / 4, (b.top + a.top) / 2};
    const POINT bl1{a.left, a.bottom}, br1{a.right, a.bottom};
    const POINT bl2{b.left, b.bottom}, br2{b.right, b.bottom};
    switch (face) {
    case kPyrBase: PutPoints(out, {bl2, br2, br1, bl1}); break;
    case kPyrNear: PutPoints(out, {bl2, br2, apex}); break;
    case kPyrLeft: PutPoints(out, {bl1, bl2, apex}); break;
    case kPyrFar: PutPoints(out, {br1, bl1, apex}); break;
    default: PutPoints(out, {br2, br1, apex}); break;
    }
}

void PrismFace(int face, const InclusiveRect& a, const InclusiveRect& b, ShapeSolid* out) {
    // c1 and c2 are the ends of the ridge that both sloping sides share. The triangle on a is not
    // a face of its own.
    const POINT c1{(a.right + a.left) / 2, a.top}, c2{(b.left + b.right) / 2, b.top};
    const POINT bl1{a.left, a.bottom}, br1{a.right, a.bottom};
    const POINT bl2{b.left, b.bottom}, br2{b.right, b.bottom};
    switch (face) {
    case kPrismNear: PutPoints(out, {bl2, br2, c2}); break;
    case kPrismBase: PutPoints(out, {bl2, br2, br1, bl1}); break;
    case kPrismLeft: PutPoints(out, {bl2, bl1, c1, c2}); break;
    default: PutPoints(out, {br2, br1, c1, c2}); break;
    }
}

// Paints the body as one closed outline, then the cap on a over it, and the cap on b for a hollow
// solid. Unlike in the box, a is the near end here.
void Cylinder(const InclusiveRect& a, const InclusiveRect& b, int32_t dx, int32_t dy, int hollow,
              ShapeSolid* out) {
    FaceWriter body{NextFace(out)};
    Arc arcs[4];
    const InclusiveRect* from[4];
    // Caps taller than wide join sideways and follow the sign of dx; others, square ones included,
    // follow dy. For dx >= 0 the outline goes round both ellipses: the right half of b, then the
    // left half of a.
    if (a.right - a.left < a.bottom - a.top) {
        if (dx >= 0)
            arcs[0] = kArcTR, arcs[1] = kArcRB, arcs[2] = kArcBL, arcs[3] = kArcLT,
            from[0] = from[1] = &b, from[2] = from[3] = &a;
        else
            arcs[0] = kArcTL, arcs[1] = kArcLB, arcs[2] = kArcBL, arcs[3] = kArcLT,
            from[0] = from[1] = &a, from[2] = from[3] = &b;
    } else if (dy >= 0) {
        // This outline is the band between the lower halves of the two ellipses: along b from
        // right to left, then back along a. The cap on a, painted next, fills the rest.
        arcs[0] = kArcRB, arcs[1] = kArcBL, arcs[2] = kArcLB, arcs[3] = kArcBR,
        from[0] = from[1] = &b, from[2] = from[3] = &a;
    } else {
        // The same band between the upper halves, out along a and back along b.
        arcs[0] = kArcRT, arcs[1] = kArcTL, arcs[2] = kArcLT, arcs[3] = kArcTR,
        from[0] = from[1] = &a, from[2] = from[3] = &b;
    }
    // The straight sides of the body come from the jump between the second and third arcs and from
    // the closing of the outline, so the two arcs of one ellipse must stay next to each other.
    for (int i = 0; i < 4; ++i) PutArc(&body, arcs[i], *from[i]);
    FaceWriter near{NextFace(out)};
    PutEllipse(&near, a);
    if (hollow) {
        FaceWriter far{NextFace(out)};
        PutEllipse(&far, b);
    }
}

// A slope dy / dx; a vertical one is infinite with the sign of dy.
double Slope(double dy, double dx) {
    if (dx != 0) return dy / dx;
    // Two equal points have no slope. Comparisons with NaN are false, so ConeTangent passes over
    // such a point instead of taking it as the tangent.
    if (dy == 0) return std::numeric_limits<double>::quiet_NaN();
    return dy > 0 ? std::numeric_limits<double>::infinity()
                  : -std::numeric_limits<double>::infinity();
}

// The base's tangent point as seen from the apex, in the quarter the case searches; -1 when none.
// The edge slope is rounded to single precision before the comparison.
int32_t ConeTangent(const POINT* p, int32_t n, int32_t kind, int apexBelowOrLeft, POINT apex) {
    // Walks one quarter of the base and stops at the first point where the line to the apex is
    // steeper or flatter than the edge to the next point. Slopes count upwards as positive
    // although y grows downwards: from (10,20) to (14,18) the edge slope is -2 / -4 = 0.5.
    const double ax = apex.x, ay = apex.y;
    auto edge = [&](int32_t i, int32_t j) {
        return double(float(Slope(double(p[j].y) - p[i].y, double(p[i].x) - p[j].x)));
    };
    if (kind == kShapeKindConeLying && apexBelowOrLeft) {
        for (int32_t i = n / 2 - 1; i >= 0 && i < 3 * (n / 4) - 1; ++i) {
            // Skips vertical edges and repeated points, whose slope would be infinite or
            // undefined.
            if (p[i].x == p[i + 1].x) continue;
            if (Slope(ay - p[i].y, p[i].x - ax) > edge(i, i + 1)) return i;
        }
    } else if (kind == kShapeKindConeLying) {
        for (int32_t i = 0; i < n / 4 - 1; ++i) {
            if (p[i].x == p[i + 1].x) continue;
            // Both differences have the opposite sign to those in the other searches. The quotient
            // is the same; what changes is the sign of the infinity when the point lies straight
            // above or below the apex.
            if (Slope(p[i].y - ay, ax - p[i].x) > edge(i, i + 1)) return i;
        }
    } else if (apexBelowOrLeft) {
        for (int32_t i = n / 4 - 1; i >= 0 && i < n / 2 - 1; ++i) {
            if (p[i].x == p[i + 1].x) continue;
            if (Slope(ay - p[i].y, p[i].x - ax) > edge(i, i + 1)) return i;
        }
    } else {
        for (int32_t i = n / 4 - 1; i >= 1; --i) {
            if (p[i].x == p[i - 1].x) continue;
            if (Slope(ay - p[i].y, p[i].x - ax) < edge(i, i - 1)) return i;
        }
    }
    return -1;
}

// Takes b as the base and the centre of a as the apex. The base curves are expanded into points,
// ConeTangent finds where the side leaves them, and the outline is written from that point round
// the far part of the base to the apex. On failure it returns 0 before adding a face.
int Cone(int32_t kind, const InclusiveRect& a, const InclusiveRect& b, int hollow,
         ShapeSolid* out) {
    ShapeFace ellipse{};
    FaceWriter e{&ellipse};
    PutEllipse(&e, b);
    const int32_t counts[1] = {ellipse.count};
    PolyPath* path = MaskBuildPolygon(ellipse.points, counts, 1, 2, 1, nullptr);
    if (!path) return 0;
    constexpr int32_t kMostBasePoints = 4 * (kPolyCurveSteps + 1);
    POINT p[kMostBasePoints];
    // The first call, without a destination, yields the count, so the points are written only once
    // they are known to fit p.
    const int32_t n = MaskExpandCurves(path, nullptr);
    if (n <= kMostBasePoints) MaskExpandCurves(path, p);
    MaskFreePolygon(path);
    // With fewer than eight points a quarter would hold less than the two that an edge needs.
    if (n > kMostBasePoints || n < 8) return 0;

    const POINT apex{(a.right + a.left) / 2, (a.top + a.bottom) / 2};
    int which = -1; // 1 apex left or below, 0 right or above
    if (kind == kShapeKindConeLying)
        which = apex.x <= b.left ? 1 : b.right <= apex.x ? 0 : -1;
    else
        which = b.top < apex.y && b.bottom <= apex.y ? 1 : apex.y <= b.top ? 0 : -1;
    // The -1 has to be caught here, because ConeTangent tests its argument for truth and would
    // take it for left or below.
    const int32_t i = which < 0 ? -1 : ConeTangent(p, n, kind, which, apex);
    ShapeFace* face = NextFace(out);
    FaceWriter w{face};
    if (i < 0) {
        *face = ellipse;
    } else if (kind == kShapeKindConeLying && which) {
        // With 40 points and i = 24 this writes 24 down to 21, the bottom-right and right-top
        // arcs, then 39 down to 36. The outline mixes single points with curve runs.
        for (int32_t j = i; j >= n / 2 + 1; --j) w.Put(p[j]);
        PutArc(&w, kArcBR, b), PutArc(&w, kArcRT, b);
        for (int32_t j = n - 1; j > n - 1 - (i - n / 2); --j) w.Put(p[j]);
    } else if (kind == kShapeKindConeLying) {
        // The point opposite i across the horizontal axis is n / 2 - 1 - i. With 40 points and i =
        // 3 the outline is 16 to 18, the two left arcs, 0 to 3, then the apex.
        for (int32_t j = n / 2 - 1 - i; j <= n / 2 - 2; ++j) w.Put(p[j]);
        PutArc(&w, kArcBL, b), PutArc(&w, kArcLT, b);
        for (int32_t j = 0; j <= i; ++j) w.Put(p[j]);
    } else if (which) {
        // With 40 points and i = 15: 15 down to 10, over the top by two arcs, then 29 down to 25.
        for (int32_t j = i; j >= n / 4; --j) w.Put(p[j]);
        PutArc(&w, kArcRT, b), PutArc(&w, kArcTL, b);
        for (int32_t j = 3 * n / 4 - 1; j >= n - i; --j) w.Put(p[j]);
    } else {
        // With 40 points and i = 5: 5 to 8, round the bottom by two arcs, then 29 to 33.
        for (int32_t j = i; j <= n / 4 - 2; ++j) w.Put(p[j]);
        PutArc(&w, kArcRB, b), PutArc(&w, kArcBL, b);
        for (int32_t j = 3 * n / 4 - 1; j <= n - 2 - i; ++j) w.Put(p[j]);
    }
    // Coming last, the apex is joined to the tangent points on both sides when the outline closes.
    if (i >= 0) w.Put(apex);
    // The base goes after the side so that it is painted over it. Copying the whole face brings
    // its count along, so NextFace is not needed.
    if (hollow || (kind == kShapeKindConeStanding && b.bottom <= apex.y))
        out->faces[out->faceCount++] = ellipse;
    return 1;
}

} // namespace

// Compares the centres of the rectangles. Centres (50,50) and (80,30) give dx = 30 and dy = -20,
// hence kShapeMoveA. Ties have fixed places: straight down is C, straight up and level right are
// A, level left is D.
ShapeDirection ShapeSolidDirection(const InclusiveRect* f1, const InclusiveRect* f2) {
    const int32_t dx = (f2->left + f2->right) / 2 - (f1->right + f1->left) / 2;
    const int32_t dy = (f2->top + f2->bottom) / 2 - (f1->top + f1->bottom) / 2;
    if (dx == 0 && dy == 0) return kShapeMoveNone;
    if (dy > 0 && dx > 0) return kShapeMoveB;
    if (dy > 0) return kShapeMoveC;
    if (dx < 0) return kShapeMoveD;
    return kShapeMoveA;
}

int ShapeSolidFaces(int32_t kind, const InclusiveRect* f1, const InclusiveRect* f2, int hollow,
                    int32_t scale, ShapeSolid* out) {
    // Reset first, so that an unknown kind or a failed cone leaves no faces from an earlier call.
    out->faceCount = 0;
    // The direction, dx and dy come from the rectangles as passed in, before OutlineWidenBack may
    // change b; taken afterwards, the widening could alter the choice of row.
    const ShapeDirection direction = ShapeSolidDirection(f1, f2);
    const int32_t dx = (f2->left + f2->right) / 2 - (f1->right + f1->left) / 2;
    const int32_t dy = (f2->top + f2->bottom) / 2 - (f1->top + f1->bottom) / 2;
    const InclusiveRect a = *f1;
    InclusiveRect b = *f2;
    OutlineWidenBack(kind, &a, &b, scale);
    // Used as a table index of 0 or 1. A shape dragged from y = 80 up to y = 20 with top 80 and
    // bottom 20 gives 1.
    const int upsideDown = b.top > b.bottom;
    switch (kind) {
    case kShapeKindBox:
    case kShapeKindWideBox: PaintOrder(kBoxOrder[direction], hollow, out, BoxFace, a, b); break;
    case kShapeKindPyramid:
    case kShapeKindWidePyramid:
        PaintOrder(kPyramidOrder[upsideDown][direction], hollow, out, PyramidFace, a, b);
        break;
    case kShapeKindPrism:
    case kShapeKindWidePrism:
        PaintOrder(kPrismOrder[upsideDown][direction], hollow, out, PrismFace, a, b);
        break;
    case kShapeKindCylinder:
    case kShapeKindWideCylinder: Cylinder(a, b, dx, dy, hollow, out); break;
    case kShapeKindConeLying:
    case kShapeKindConeStanding: return Cone(kind, a, b, hollow, out);
    default: return 0;
    }
    return 1;
}
