// The sprites of the interface pack "UI" (content/Atlas/UI/<name>.png), drawn from vector
// shapes by tools/ui_raster.h. tools/make_ui_sprites.cpp writes them; a unit test regenerates
// them and compares the pixels with the committed files.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tools/ui_raster.h"

namespace tools {

namespace sprite_detail {

using namespace raster;

// Palette: a bright casual look, dark navy outlines.
inline const Rgba kInk = Hex(0x1b1f3b);
inline const Rgba kWhite = Hex(0xffffff);

// A glossy rounded slab: outline, body gradient, a darker lip at the bottom, a soft top shine.
inline void Slab(Image& im, float inset, float radius, Rgba top, Rgba bottom, Rgba lip, float outline) {
    // Layers are painted back to front, each covering part of the last. The inset must be larger
    // than the outline, or the ink is cut off at the image border; callers pass 7 and 5, which
    // leaves 2 clear pixels.
    float w = im.width(), h = im.height();
    P c{w / 2, h / 2};
    P half{w / 2 - inset, h / 2 - inset};
    float lipH = h * 0.09f;
    im.Fill(Grow(RoundRect(c, half, radius), outline), Solid(kInk));
    im.Fill(RoundRect(c, half, radius), Solid(lip));
    // The body loses lipH of height, and its centre moves up by half of that, so its top edge
    // stays at inset and only the bottom rises. With h = 150 the lip is 13.5 pixels, and the body
    // ends at 129.5 instead of 143.
    P bodyHalf{half.x, half.y - lipH / 2};
    P bodyC{c.x, c.y - lipH / 2};
    im.Fill(RoundRect(bodyC, bodyHalf, radius), VGradient(inset, h - inset - lipH, top, bottom));
    // The shine starts 6 pixels below the slab's top edge, and its sides are pulled in by 0.7 of
    // the radius to stay clear of the round corners. Its corner radius is half its height, which
    // gives it semicircular ends.
    float shineH = (h - 2 * inset) * 0.22f;
    Sdf shine = RoundRect({c.x, inset + shineH * 0.5f + 6}, {half.x - radius * 0.7f, shineH * 0.5f}, shineH * 0.5f);
    // Both ends are white, so only the alpha changes. The ramp starts at the slab's edge rather
    // than the shine's, so the shine's top has already dropped from 0.55 to about 0.47 when h is
    // 150.
    im.Fill(shine, VGradient(inset, inset + shineH * 1.2f, Hex(0xffffff, 0.55f), Hex(0xffffff, 0.05f)));
}

inline Image Button(int w, int h, Rgba top, Rgba bottom, Rgba lip) {
    Image im(w, h);
    // The corner radius follows the height, so buttons of different sizes keep the same look: 150
    // high gives 48.
    Slab(im, 7, h * 0.32f, top, bottom, lip, 5);
    return im;
}

// Offer card: rounded panel with an inner frame for the icon.
inline Image Card(Rgba top, Rgba bottom, Rgba lip, Rgba frame) {
    Image im(210, 280);
    Slab(im, 7, 30, top, bottom, lip, 5);
    // The frame covers x 31 to 179 and y 38 to 186. It is painted over the finished slab, so a
    // frame colour with alpha below 1 lets the slab's gradient show through.
    im.Fill(RoundRect({105, 112}, {74, 74}, 26), Solid(frame));
    return im;
}

inline Image Shield() {
    Image im(128, 128);
    // Heater shield: a notched top edge, straight sides, curved flanks meeting at the point.
    std::vector<P> outline{{20, 24}, {44, 18}, {64, 12}, {84, 18}, {108, 24}, {108, 60}};
    // Each Bezier starts on the point that already ends the outline, so begin() + 1 skips it. A
    // repeated point would make an edge of length zero, and Polygon divides by the squared edge
    // length.
    std::vector<P> right = Bezier({108, 60}, {106, 98}, {64, 118}, 12);
    outline.insert(outline.end(), right.begin() + 1, right.end());
    std::vector<P> left = Bezier({64, 118}, {22, 98}, {20, 60}, 12);
    outline.insert(outline.end(), left.begin() + 1, left.end() - 1);
    Sdf body = Polygon(outline);
    im.Fill(Grow(body, 5), Solid(kInk));
    im.Fill(body, VGradient(14, 118, Hex(0x8ff0ff), Hex(0x2a8ad8)));
    // Shrinking the body by 10 leaves a lighter rim of that width. The gradient keeps the body's
    // 14 to 118 range, so rim and face shade in step.
    im.Fill(Grow(body, -10), VGradient(14, 118, Hex(0x3fc0ff), Hex(0x1a5fb8)));
    // StarPoints starts at -90 degrees, which is up in image space, so one tip points upwards. The
    // gradient runs over 60 - 26 to 60 + 26.
    im.Fill(Polygon(StarPoints({64, 60}, 26, 11, 5)), VGradient(34, 86, Hex(0xfff6a0), Hex(0xffc21a)));
    im.Fill(Capsule({34, 32}, {44, 26}, 4), Solid(Hex(0xffffff, 0.7f)));
    return im;
}

inline Image Glove() {
    Image im(128, 128);
    Sdf fist = Union(Ellipse({68, 52}, {38, 34}), RoundRect({66, 70}, {34, 22}, 18));
    Sdf thumb = Ellipse({36, 70}, {14, 20});
    Sdf cuff = RoundRect({70, 103}, {26, 15}, 6);
    // The outline is grown from the union of the parts. Outlining them one by one would draw ink
    // lines across the places where they overlap.
    Sdf all = Union(Union(fist, thumb), cuff);
    im.Fill(Grow(all, 5), Solid(kInk));
    im.Fill(cuff, VGradient(88, 118, Hex(0xffffff), Hex(0xc9d2e6)));
    im.Fill(Capsule({48, 100}, {92, 100}, 3), Solid(Hex(0x1b1f3b, 0.35f)));
    // Painted after the cuff because the two overlap: the cuff starts at y 88 and the fist reaches
    // down to 92, so the fist appears in front.
    im.Fill(Union(fist, thumb), VGradient(18, 92, Hex(0xff6b5b), Hex(0xc8182a)));
    // The arc shares the thumb's centre. From -40 to 40 degrees it bulges right, just past the
    // thumb's edge at x 50, and so separates the thumb from the fist, which has the same paint.
    im.Fill(Stroke(ArcPoints({36, 70}, 16, -40, 40, 8), 2.5f), Solid(Hex(0x7a0d1a, 0.8f)));
    im.Fill(Capsule({52, 36}, {74, 28}, 6), Solid(Hex(0xffffff, 0.6f)));
    return im;
}

inline Image Weapon() {
    Image im(128, 128);
    // A baseball bat on the diagonal: a tapered body and a taped grip.
    P knob{26, 104}, tip{100, 28};
    // A capsule whose radius varies along its axis. t is the position of the nearest axis point, 0
    // at the knob and 1 at the tip, and squaring it keeps the handle slim: the radius is 6 at the
    // knob, 8.5 halfway and 16 at the tip. Because of the taper the result is only close to a true
    // distance.
    auto bat = [=](P p) {
        P ba = tip - knob;
        float t = std::clamp(Dot(p - knob, ba) / Dot(ba, ba), 0.0f, 1.0f);
        float r = 6 + 10 * t * t;
        return Len(p - (knob + ba * t)) - r;
    };
    Sdf body = bat;
    Sdf knobDisc = Circle(knob, 9);
    im.Fill(Grow(Union(body, knobDisc), 5), Solid(kInk));
    im.Fill(body, VGradient(20, 110, Hex(0xf4c27a), Hex(0xb9732c)));
    // The circle cuts the grip off 34 pixels from the knob's centre. The extra half pixel makes
    // the grip cover the wood's soft edge, which would otherwise show as a light fringe.
    Sdf grip = Intersect(Grow(body, 0.5f), Circle(knob, 34));
    im.Fill(grip, Solid(Hex(0x3a3f63)));
    im.Fill(knobDisc, Solid(Hex(0x3a3f63)));
    for (int i = 0; i < 3; ++i) {
        // The three tape lines sit at 0.12, 0.21 and 0.30 of the bat's length of about 106 pixels.
        // The last is about 32 pixels from the knob, still inside the 34 pixel grip; another step
        // of 0.09 would land on bare wood.
        P a = knob + (tip - knob) * (0.12f + 0.09f * i);
        im.Fill(Capsule(a + P{-7, -7}, a + P{7, 7}, 1.3f), Solid(Hex(0x9aa3c7)));
    }
    im.Fill(Capsule({70, 46}, {92, 26}, 3), Solid(Hex(0xffffff, 0.65f)));
    // A spark: the weapon is a surprise.
    im.Fill(Polygon(StarPoints({30, 34}, 18, 6, 4, 0)), Solid(Hex(0xfff27a)));
    return im;
}

inline Image CheckBadge() {
    Image im(72, 72);
    im.Fill(Circle({36, 36}, 32), Solid(kInk));
    im.Fill(Circle({36, 36}, 28), VGradient(8, 64, Hex(0x8cf56b), Hex(0x23a83a)));
    im.Fill(Stroke({{22, 37}, {32, 47}, {51, 26}}, 5), Solid(kWhite));
    return im;
}

inline Image AdIcon() {
    Image im(48, 48);
    im.Fill(RoundRect({24, 24}, {21, 16}, 7), Solid(kInk));
    im.Fill(RoundRect({24, 24}, {18, 13}, 5), VGradient(11, 37, Hex(0xffd34a), Hex(0xff8a1a)));
    im.Fill(Polygon({{19, 16}, {33, 24}, {19, 32}}), Solid(kWhite));
    return im;
}

inline Image AdTag() {
    Image im(180, 56);
    im.Fill(RoundRect({90, 28}, {86, 24}, 24), Solid(kInk));
    // The green pill is centred one pixel higher than the ink one, so the ink is 3 pixels thick
    // above and 5 below, which gives the tag some weight at the bottom.
    im.Fill(RoundRect({90, 27}, {82, 20}, 20), VGradient(7, 47, Hex(0x5ee37a), Hex(0x1e9b4a)));
    im.Fill(RoundRect({90, 16}, {70, 6}, 6), Solid(Hex(0xffffff, 0.3f)));
    return im;
}

inline Image CloseButton() {
    Image im(88, 88);
    im.Fill(Circle({44, 44}, 40), Solid(kInk));
    im.Fill(Circle({44, 44}, 35), VGradient(9, 79, Hex(0xff7a6b), Hex(0xd3223a)));
    im.Fill(Capsule({31, 31}, {57, 57}, 6), Solid(kWhite));
    im.Fill(Capsule({57, 31}, {31, 57}, 6), Solid(kWhite));
    return im;
}

// Round settings button with a gear.
inline Image SettingsButton() {
    Image im(96, 96);
    P c{48, 48};
    std::vector<P> teeth;
    const int count = 8;
    for (int i = 0; i < count * 4; ++i) {
        // One tooth takes four points and 45 degrees. For the first tooth, i = 0 and 1 give -5.6
        // and 5.6 degrees at radius 29, then i = 2 and 3 give 16.9 and 28.1 degrees at radius 21.
        // The -0.125 centres that tooth on the +x axis.
        float a = (i * 0.25f - 0.125f) * 2 * 3.14159265f / count;  // tooth top, flank, root, flank
        float r = (i % 4 == 0 || i % 4 == 1) ? 29.0f : 21.0f;
        teeth.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    im.Fill(Circle(c, 44), Solid(kInk));
    im.Fill(Circle(c, 39), VGradient(9, 87, Hex(0x7d98ff), Hex(0x3a3fc4)));
    // The colour stays white while the alpha falls to zero 30 pixels from {48, 24}. Mix clamps
    // beyond that, so the far side of the circle adds nothing. A Fade of 1.0 leaves the alpha as
    // it is.
    im.Fill(Circle({48, 30}, 26), Fade(Radial({48, 24}, 30, Hex(0xffffff, 0.35f), Hex(0xffffff, 0.0f)), 1.0f));
    Sdf gear = Subtract(Polygon(teeth), Circle(c, 9));
    // Growing the gear also narrows its hole, from radius 9 to 6, so the dark edge appears inside
    // the hole as well as around the teeth.
    im.Fill(Grow(gear, 3), Solid(Hex(0x1b1f3b, 0.6f)));
    im.Fill(gear, VGradient(18, 78, Hex(0xffffff), Hex(0xd9defa)));
    return im;
}

// A toggle: a green track with the knob on the right, or a grey one with it on the left.
inline Image Switch(bool on) {
    Image im(150, 76);
    // The radius equals the half height, which makes the ends semicircles. The ink reaches y 2 to
    // 74 in an image 76 high.
    Sdf track = RoundRect({75, 38}, {70, 33}, 33);
    im.Fill(Grow(track, 3), Solid(kInk));
    im.Fill(track, on ? VGradient(5, 71, Hex(0x8cf56b), Hex(0x23a83a)) : VGradient(5, 71, Hex(0xb9bdd6), Hex(0x7d82a3)));
    // The two positions lie 35 pixels either side of the track's centre at x 75, so switching on
    // and off mirrors the knob. Move both together.
    P knob{on ? 110.0f : 40.0f, 38};
    im.Fill(Circle(knob, 29), Solid(kInk));
    im.Fill(Circle(knob, 25), VGradient(13, 63, Hex(0xffffff), Hex(0xdfe3f2)));
    return im;
}

// A note for the sound row.
inline Image MusicIcon() {
    Image im(72, 72);
    // Heads, stems and beam become one shape, so they share one outline and one gradient with no
    // seams where they overlap.
    Sdf note = Union(Union(Ellipse({22, 54}, {11, 8}), Ellipse({52, 48}, {11, 8})),
                     Union(Union(Capsule({31, 54}, {31, 16}, 3.5f), Capsule({61, 48}, {61, 10}, 3.5f)),
                           Capsule({31, 16}, {61, 10}, 5)));
    im.Fill(Grow(note, 4), Solid(kInk));
    im.Fill(note, VGradient(8, 64, Hex(0xffd34a), Hex(0xff8a1a)));
    return im;
}

// A phone shaking, for the vibration row.
inline Image VibrateIcon() {
    Image im(72, 72);
    Sdf phone = RoundRect({36, 36}, {14, 24}, 5);
    im.Fill(Grow(phone, 4), Solid(kInk));
    im.Fill(phone, VGradient(12, 60, Hex(0x7d98ff), Hex(0x3a3fc4)));
    im.Fill(RoundRect({36, 34}, {9, 16}, 2), Solid(Hex(0xd6f4ff)));
    // side mirrors the zigzag around the phone's centre line at x 36: the right one swings between
    // x 58 and 63, the left one between 14 and 9.
    for (float side : {-1.0f, 1.0f}) {
        im.Fill(Stroke({{36 + side * 22, 24}, {36 + side * 27, 30}, {36 + side * 22, 36}, {36 + side * 27, 42},
                        {36 + side * 22, 48}}, 2.5f), Solid(kInk));
    }
    return im;
}

inline Image Panel() {
    Image im(620, 760);
    P c{310, 380};
    im.Fill(Grow(RoundRect(c, {300, 370}, 48), 6), Solid(kInk));
    im.Fill(RoundRect(c, {300, 370}, 48), VGradient(10, 750, Hex(0x5b7cff), Hex(0x3a3fc4)));
    // The light inner area spans y 92 to 728 inside a blue panel that spans 10 to 750. That leaves
    // a blue band of 82 pixels at the top, against 22 at the bottom and 32 at the sides.
    im.Fill(RoundRect({310, 410}, {268, 318}, 34), VGradient(90, 730, Hex(0xfdf8ec), Hex(0xe6dcc6)));
    return im;
}

inline Image Ribbon() {
    Image im(600, 150);
    Rgba tail = Hex(0xa8122a), fold = Hex(0x6d0616);
    // The fifth point pulls the outer edge inwards and forms the swallowtail notch. The right tail
    // is the same shape mirrored around x 300, so a change to one needs the matching change in the
    // other.
    std::vector<P> left{{12, 52}, {110, 52}, {110, 128}, {12, 128}, {44, 90}};
    std::vector<P> right{{588, 52}, {490, 52}, {490, 128}, {588, 128}, {556, 90}};
    im.Fill(Grow(Polygon(left), 5), Solid(kInk));
    im.Fill(Grow(Polygon(right), 5), Solid(kInk));
    im.Fill(Polygon(left), Solid(tail));
    im.Fill(Polygon(right), Solid(tail));
    // The folds hang from behind the band. They are painted after the tails and before the band,
    // whose ink reaches down to about y 121, so only their lower part remains visible.
    im.Fill(Polygon({{96, 112}, {130, 112}, {130, 136}}), Solid(fold));
    im.Fill(Polygon({{504, 112}, {470, 112}, {470, 136}}), Solid(fold));
    Sdf band = RoundRect({300, 66}, {200, 50}, 14);
    im.Fill(Grow(band, 5), Solid(kInk));
    im.Fill(band, VGradient(16, 116, Hex(0xff6b5b), Hex(0xd3223a)));
    im.Fill(RoundRect({300, 34}, {184, 9}, 9), Solid(Hex(0xffffff, 0.35f)));
    return im;
}

// Paints the head shared by both faces. It must come before the features, because its opaque discs
// cover what lies under them. The constants assume an image of 280 by 280.
inline void Face(Image& im, Rgba top, Rgba bottom) {
    im.Fill(Circle({140, 140}, 126), Solid(kInk));
    im.Fill(Circle({140, 140}, 119), VGradient(20, 260, top, bottom));
    im.Fill(Ellipse({104, 66}, {40, 20}), Solid(Hex(0xffffff, 0.35f)));
}

inline Image SuccessFace() {
    Image im(280, 280);
    Face(im, Hex(0xffe95a), Hex(0xffa41a));
    // Angles grow downwards, so 270 degrees is up and 200 to 340 traces an arch: the eyes look
    // squeezed shut by a smile.
    im.Fill(Stroke(ArcPoints({96, 124}, 20, 200, 340, 12), 7), Solid(kInk));
    im.Fill(Stroke(ArcPoints({184, 124}, 20, 200, 340, 12), 7), Solid(kInk));
    // From 0 through 90 to 180 degrees the arc runs along the bottom of the circle. Polygon closes
    // it with a straight edge, which becomes the upper lip.
    std::vector<P> mouth = ArcPoints({140, 158}, 62, 0, 180, 24);
    Sdf open = Polygon(mouth);
    im.Fill(Grow(open, 6), Solid(kInk));
    im.Fill(open, Solid(Hex(0x8a1024)));
    // The tongue's ellipse reaches y 228, but the mouth ends at 220; the intersection trims it to
    // the mouth.
    im.Fill(Intersect(open, Ellipse({140, 206}, {36, 22})), Solid(Hex(0xff6b7f)));
    im.Fill(Ellipse({70, 168}, {20, 12}), Solid(Hex(0xff5a6b, 0.45f)));
    im.Fill(Ellipse({210, 168}, {20, 12}), Solid(Hex(0xff5a6b, 0.45f)));
    return im;
}

inline Image LoseFace() {
    Image im(280, 280);
    Face(im, Hex(0xb8d3ff), Hex(0x6f86c9));
    for (float cx : {96.0f, 184.0f}) {
        im.Fill(Capsule({cx - 16, 108}, {cx + 16, 140}, 6.5f), Solid(kInk));
        im.Fill(Capsule({cx + 16, 108}, {cx - 16, 140}, 6.5f), Solid(kInk));
    }
    // The arc's centre lies below the mouth, so the middle is the highest point, at y 178, while
    // the ends drop to about 190: a frown.
    im.Fill(Stroke(ArcPoints({140, 236}, 58, 232, 308, 16), 7.5f), Solid(kInk));
    Sdf tear = Union(Circle({206, 184}, 13), Polygon({{194, 180}, {218, 180}, {206, 156}}));
    im.Fill(Grow(tear, 4), Solid(kInk));
    im.Fill(tear, VGradient(156, 198, Hex(0xdff6ff), Hex(0x4fb6ff)));
    return im;
}

inline Image LevelPill() {
    Image im(320, 88);
    // Both layers are translucent and add up. The rim keeps alpha 0.75, while the middle reaches
    // 0.85 + 0.75 * 0.15, about 0.96.
    im.Fill(RoundRect({160, 44}, {156, 40}, 40), Solid(Hex(0x1b1f3b, 0.75f)));
    im.Fill(RoundRect({160, 44}, {150, 34}, 34), VGradient(10, 78, Hex(0x3b4378, 0.85f), Hex(0x232849, 0.85f)));
    return im;
}

inline Image Rays() {
    Image im(640, 640);
    P c{320, 320};
    const int rays = 14;
    // Measures how far a point's direction is from the nearest of 14 evenly spaced rays. The step
    // is about 25.7 degrees, and a ray fills 0.26 of it on either side, so rays and gaps are
    // nearly equal. Multiplying by r turns the angle into pixels of arc, which keeps the edges
    // about one pixel soft at every radius. The lower limit of 1 stops the value from collapsing
    // to zero near the centre.
    auto ray = [=](P p) {
        P d = p - c;
        float r = Len(d);
        float a = std::atan2(d.y, d.x);
        float step = 2 * 3.14159265f / rays;
        float k = std::round(a / step);
        float off = std::abs(a - k * step);
        float halfWidth = step * 0.26f;
        return (off - halfWidth) * std::max(r, 1.0f);
    };
    Sdf disc = Circle(c, 316);
    // Full strength at the centre and zero at radius 316, the edge of the disc that clips the
    // rays, so they end without a visible rim.
    auto fade = [=](P p) { return 1.0f - Len(p - c) / 316.0f; };
    im.FillMasked(Intersect(Sdf(ray), disc), Solid(Hex(0xfff2a6, 0.85f)), fade);
    // The radial paint already fades to nothing at radius 200, so the mask is a constant 1.
    im.FillMasked(Circle(c, 200), Radial(c, 200, Hex(0xfffbe0, 0.9f), Hex(0xffe27a, 0.0f)), [](P) { return 1.0f; });
    return im;
}

inline Image Star() {
    Image im(96, 96);
    // The centre is 3 pixels below the middle because a five-pointed star reaches further up than
    // down: here from y 9 to about 85, which looks centred in 96.
    Sdf star = Polygon(StarPoints({48, 51}, 42, 19, 5));
    im.Fill(Grow(star, 4), Solid(kInk));
    im.Fill(star, VGradient(8, 90, Hex(0xfff6a0), Hex(0xffb31a)));
    im.Fill(Capsule({36, 36}, {44, 28}, 3), Solid(Hex(0xffffff, 0.75f)));
    return im;
}

// The off-screen enemy marker: a fat red arrowhead pointing up, outlined in ink so it reads on
// the floor and on the dark void alike.
inline Image DirArrow() {
    Image im(96, 96);
    Sdf head = Polygon({{48, 8}, {88, 70}, {48, 54}, {8, 70}});
    im.Fill(Grow(head, 5), Solid(kInk));
    im.Fill(head, VGradient(8, 70, Hex(0xff7a5a), Hex(0xe0202a)));
    im.Fill(Capsule({44, 22}, {30, 46}, 3), Solid(Hex(0xffffff, 0.6f)));
    return im;
}

inline Image LoadingBackground() {
    Image im(375, 667);
    // The rectangle is larger than the image on all sides, so its soft edge falls outside and the
    // border pixels are fully opaque.
    im.Fill(RoundRect({187.5f, 333.5f}, {200, 360}, 0), VGradient(0, 667, Hex(0x4b6cff), Hex(0x8a2fc9)));
    // Diagonal speed stripes.
    for (int i = -6; i < 12; ++i) {
        float x = i * 70.0f;
        // The ends lie above and below the image, so the round caps stay out of sight. Stripes are
        // 70 pixels apart and about 32 wide measured horizontally, so they do not overlap and
        // their faint white does not add up.
        im.Fill(Capsule({x, 700}, {x + 420, -40}, 14), Solid(Hex(0xffffff, 0.06f)));
    }
    im.Fill(Circle({187.5f, 300}, 230), Radial({187.5f, 300}, 230, Hex(0xffffff, 0.22f), Hex(0xffffff, 0.0f)));
    return im;
}

inline Image BarBack() {
    Image im(520, 48);
    im.Fill(RoundRect({260, 24}, {256, 20}, 20), Solid(kInk));
    // The trough is 500 by 30, the same size as the BarFill image, and starts at {10, 10}. Change
    // the two together so that the fill still fits.
    im.Fill(RoundRect({260, 25}, {250, 15}, 15), Solid(Hex(0x11142a)));
    return im;
}

inline Image BarFill() {
    Image im(500, 30);
    // Fills the image from edge to edge, with no margin or outline of its own.
    im.Fill(RoundRect({250, 15}, {250, 15}, 15), VGradient(0, 30, Hex(0xa6ff6b), Hex(0x2bb84a)));
    im.Fill(RoundRect({250, 8}, {236, 4}, 4), Solid(Hex(0xffffff, 0.45f)));
    return im;
}

inline Image Spinner() {
    Image im(96, 96);
    // Stroke takes the distance to the nearest segment, so joints are not painted twice and the
    // translucent ring has an even tone.
    im.Fill(Stroke(ArcPoints({48, 48}, 36, 0, 360, 48), 7), Solid(Hex(0xffffff, 0.2f)));
    // Starts at the top and runs clockwise for 240 degrees over the faint ring.
    im.Fill(Stroke(ArcPoints({48, 48}, 36, -90, 150, 36), 7), Solid(kWhite));
    return im;
}

inline Image AdPoster() {
    Image im(600, 420);
    Sdf frame = RoundRect({300, 210}, {292, 202}, 30);
    im.Fill(Grow(frame, 5), Solid(kInk));
    im.Fill(frame, VGradient(8, 412, Hex(0x6fd3ff), Hex(0xd6f4ff)));
    im.Fill(Circle({470, 110}, 56), Radial({470, 110}, 56, Hex(0xfff6b0), Hex(0xffc93a)));
    // The hills are the tops of large circles centred below the image: 560 - 300 puts this crest
    // at y 260, where its gradient starts. Intersecting with the frame keeps them inside the
    // rounded corners.
    im.Fill(Intersect(frame, Circle({150, 560}, 300)), VGradient(260, 412, Hex(0x6be07a), Hex(0x2d9a4a)));
    im.Fill(Intersect(frame, Circle({470, 600}, 280)), VGradient(320, 412, Hex(0x4fc765), Hex(0x1f7a3a)));
    Sdf play = Polygon({{262, 150}, {352, 210}, {262, 270}});
    im.Fill(Circle({296, 210}, 78), Solid(Hex(0x1b1f3b, 0.55f)));
    im.Fill(play, Solid(kWhite));
    return im;
}

// ---- the title logo: bubbly block letters drawn as thick strokes ----

struct Glyph {
    float width;                          // advance in letter heights
    std::vector<std::vector<P>> strokes;  // letter space: x right, y up, height 1
};

// Returns the centre lines of a letter; Word gives them their thickness. Only the letters used by
// the logo have strokes. Other characters fall through to an empty glyph that advances by 0.4 and
// draws nothing, so new text may need new cases here.
inline Glyph Letter(char c) {
    switch (c) {
        case 'F': return {0.56f, {{{0, 0}, {0, 1}, {0.52f, 1}}, {{0, 0.54f}, {0.42f, 0.54f}}}};
        case 'L': return {0.52f, {{{0, 1}, {0, 0}, {0.5f, 0}}}};
        case 'I': return {0.12f, {{{0, 0}, {0, 1}}}};
        case 'N': return {0.62f, {{{0, 0}, {0, 1}, {0.6f, 0}, {0.6f, 1}}}};
        case 'G': {
            std::vector<P> arc;
            for (int i = 0; i <= 20; ++i) {
                // Letter space has y up, so the angle runs anticlockwise: from 45 degrees at the
                // upper right, over the top and round the left, to 320 at the lower right. The two
                // points added afterwards form the upright and the inward bar.
                float a = (45.0f + 275.0f * i / 20) * 3.14159265f / 180.0f;
                arc.push_back({0.32f + 0.34f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
            }
            arc.push_back({0.66f, 0.44f});
            arc.push_back({0.38f, 0.44f});
            return {0.68f, {arc}};
        }
        case 'S':
            return {0.58f,
                    {{{0.56f, 0.84f}, {0.42f, 1}, {0.16f, 1}, {0.01f, 0.86f}, {0.02f, 0.66f}, {0.18f, 0.55f},
                      {0.42f, 0.46f}, {0.57f, 0.34f}, {0.57f, 0.14f}, {0.42f, 0}, {0.16f, 0}, {0.0f, 0.14f}}}};
        case 'T': return {0.62f, {{{0, 1}, {0.62f, 1}}, {{0.31f, 1}, {0.31f, 0}}}};
    }
    return {0.4f, {}};
}

// Letters are squeezed horizontally by squeeze; gap is in letter heights.
inline Sdf Word(const std::string& text, P origin, float height, float squeeze, float gap, float weight) {
    std::vector<Sdf> parts;
    float x = origin.x;
    for (char ch : text) {
        Glyph g = Letter(ch);
        for (const auto& s : g.strokes) {
            std::vector<P> pts;
            // Flips y, since letters grow upwards from the baseline at origin.y while image y
            // grows downwards. The squeeze affects only the centre lines, not weight, so strokes
            // keep an even thickness.
            for (P q : s) pts.push_back({x + q.x * squeeze * height, origin.y - q.y * height});
            parts.push_back(Stroke(pts, weight));
        }
        // The first F at height 88 with squeeze 0.88 and gap 0.36 advances by (0.56 * 0.88 + 0.36)
        // * 88, about 75 pixels.
        x += (g.width * squeeze + gap) * height;
    }
    return [parts](P p) {
        // The smallest distance is the union of the strokes. Text without strokes leaves 1e9,
        // which paints nothing.
        float d = 1e9f;
        for (const auto& s : parts) d = std::min(d, s(p));
        return d;
    };
}

// Repeats the advance used in Word and must change along with it. The gap after the last letter is
// taken off again. Stroke weight and slant are not included, so this is not the painted width.
inline float WordWidth(const std::string& text, float height, float squeeze, float gap) {
    float w = 0;
    for (char ch : text) w += (Letter(ch).width * squeeze + gap) * height;
    return w - gap * height;
}

inline Image Logo() {
    const int w = 680, h = 230;
    const std::string text = "FLINGFIST";
    float size = 88, squeeze = 0.88f, gap = 0.36f, weight = 13;
    float base = 160;
    Sdf word = Lean(Word(text, {0, base}, size, squeeze, gap, weight), 0.16f, base);
    // Centre the whole silhouette (outline and drop shadow included) in the image.
    Sdf silhouette = Union(Grow(word, 13), Shift(Grow(word, 13), {0, 10}));
    // WordWidth ignores weight, slant and shadow, so the real extent is measured by painting the
    // silhouette into a scratch image. The rough centring matters, since parts outside the scratch
    // image would not be counted.
    Image probe(w, h);
    probe.Fill(Shift(silhouette, {(w - WordWidth(text, size, squeeze, gap)) / 2, 0}), Solid(kInk));
    P c = probe.CoveredCentre();
    // Repeats the rough offset used for the probe and adds the measured error. The silhouette
    // spans about y 46 to 196, so its centre is near 121 and the word moves up about 6 pixels to
    // the middle at 115.
    word = Shift(word, {(w - WordWidth(text, size, squeeze, gap)) / 2 + w / 2.0f - c.x, h / 2.0f - c.y});
    // The upper edge of the thick letters after the shift, about 53. The gradient and the streak
    // both start here.
    float top = base - size - weight + h / 2.0f - c.y;

    Image im(w, h);
    // The layers go from widest to narrowest, so each leaves a border of the one before: 7 pixels
    // of ink outside 6 pixels of white.
    im.Fill(Shift(Grow(word, 13), {0, 10}), Solid(Hex(0x0d1030, 0.6f)));
    im.Fill(Grow(word, 13), Solid(kInk));
    im.Fill(Grow(word, 6), Solid(kWhite));
    im.Fill(word, VGradient(top, top + size + 2 * weight, Hex(0xfff27a), Hex(0xff6a1a)));
    // A streak across the upper half, like the letters are polished.
    im.FillMasked(word, Solid(Hex(0xffffff, 0.5f)), [=](P p) {
        // The streak is strongest at the letters' top edge and fades to zero after 0.42 of the
        // letter height, about 37 pixels. Outside that range the mask is 0.
        float t = (p.y - top) / (size * 0.42f);
        return t < 0 ? 0.0f : (t > 1 ? 0.0f : 1.0f - t);
    });
    return im;
}

}  // namespace sprite_detail

struct SpriteFile {
    std::string name;  // file name without .png
    // A plain function pointer, so an entry can be a function without parameters or a lambda that
    // captures nothing.
    raster::Image (*draw)();
};

// Every sprite of the pack, in a fixed order.
inline std::vector<SpriteFile> UiSpriteFiles() {
    using namespace sprite_detail;
    // Lambdas supply the arguments for sprites that share a drawing function. Building the list
    // draws nothing; an image is made when draw is called.
    return {
        {"bgUnChoose", [] { return Card(Hex(0x5c8dff), Hex(0x3050d6), Hex(0x1f2f8a), Hex(0x24389e, 0.55f)); }},
        {"bgChoose", [] { return Card(Hex(0xffe66b), Hex(0xffa51a), Hex(0xc46a00), Hex(0xffffff, 0.45f)); }},
        {"iconShield", Shield},
        {"iconGlove", Glove},
        {"iconWeapon", Weapon},
        {"iconActive", CheckBadge},
        {"iconAd", AdIcon},
        {"adTag", AdTag},
        {"btnStart", [] { return Button(440, 150, Hex(0x8cf56b), Hex(0x24b54a), Hex(0x137a31)); }},
        {"btnNext", [] { return Button(400, 130, Hex(0xffd34a), Hex(0xff8a1a), Hex(0xb85400)); }},
        {"btnClose", CloseButton},
        {"panelBg", Panel},
        {"ribbon", Ribbon},
        {"Success", SuccessFace},
        {"Lose", LoseFace},
        {"levelBg", LevelPill},
        {"winRays", Rays},
        {"star", Star},
        {"dirArrow", DirArrow},
        {"loadingBg", LoadingBackground},
        {"barBg", BarBack},
        {"barFill", BarFill},
        {"spinner", Spinner},
        {"adPoster", AdPoster},
        {"logo", Logo},
        {"btnSettings", SettingsButton},
        {"switchOn", [] { return Switch(true); }},
        {"switchOff", [] { return Switch(false); }},
        {"iconMusic", MusicIcon},
        {"iconVibrate", VibrateIcon},
    };
}

}  // namespace tools
