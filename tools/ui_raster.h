// A tiny anti-aliased vector rasteriser for the interface sprites: shapes are signed distance
// functions in pixels (negative inside), painted with solid colours or gradients and composed
// with "over". Image space: x right, y down, pixel centres at +0.5.
// Header-only so the sprite tool and its regeneration test share it without a build target.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace tools::raster {

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;  // straight alpha, 0..1
};

inline Rgba Hex(uint32_t rgb, float a = 1.0f) {
    return {((rgb >> 16) & 0xff) / 255.0f, ((rgb >> 8) & 0xff) / 255.0f, (rgb & 0xff) / 255.0f, a};
}

inline Rgba Mix(Rgba x, Rgba y, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

struct P {
    float x = 0, y = 0;
};
inline P operator+(P a, P b) { return {a.x + b.x, a.y + b.y}; }
inline P operator-(P a, P b) { return {a.x - b.x, a.y - b.y}; }
inline P operator*(P a, float s) { return {a.x * s, a.y * s}; }
inline float Dot(P a, P b) { return a.x * b.x + a.y * b.y; }
inline float Len(P a) { return std::sqrt(Dot(a, a)); }

using Sdf = std::function<float(P)>;
using Paint = std::function<Rgba(P)>;

// ---- shapes ----

inline Sdf Circle(P c, float r) {
    return [=](P p) { return Len(p - c) - r; };
}

// Centre, half size, corner radius.
inline Sdf RoundRect(P c, P half, float r) {
    return [=](P p) {
        P q{std::abs(p.x - c.x) - half.x + r, std::abs(p.y - c.y) - half.y + r};
        P o{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
        return Len(o) + std::min(std::max(q.x, q.y), 0.0f) - r;
    };
}

inline float SegmentDistance(P p, P a, P b) {
    P pa = p - a, ba = b - a;
    float d = Dot(ba, ba);
    float h = d > 0 ? std::clamp(Dot(pa, ba) / d, 0.0f, 1.0f) : 0.0f;
    return Len(pa - ba * h);
}

inline Sdf Capsule(P a, P b, float r) {
    return [=](P p) { return SegmentDistance(p, a, b) - r; };
}

// A thick polyline with round joins and caps.
inline Sdf Stroke(std::vector<P> points, float r) {
    return [points = std::move(points), r](P p) {
        float d = 1e9f;
        for (size_t i = 0; i + 1 < points.size(); ++i) d = std::min(d, SegmentDistance(p, points[i], points[i + 1]));
        if (points.size() == 1) d = Len(p - points[0]);
        return d - r;
    };
}

// Points along a circular arc, angles in degrees (0 = +x, growing towards +y, i.e. downwards).
inline std::vector<P> ArcPoints(P c, float radius, float fromDeg, float toDeg, int segments) {
    std::vector<P> out;
    for (int i = 0; i <= segments; ++i) {
        float a = (fromDeg + (toDeg - fromDeg) * i / segments) * 3.14159265f / 180.0f;
        out.push_back({c.x + radius * std::cos(a), c.y + radius * std::sin(a)});
    }
    return out;
}

// Points along a quadratic Bezier curve from a to b, bending towards control.
inline std::vector<P> Bezier(P a, P control, P b, int segments) {
    std::vector<P> out;
    for (int i = 0; i <= segments; ++i) {
        float t = static_cast<float>(i) / segments, u = 1 - t;
        out.push_back(a * (u * u) + control * (2 * u * t) + b * (t * t));
    }
    return out;
}

// Closed polygon (any winding), exact distance.
inline Sdf Polygon(std::vector<P> v) {
    return [v = std::move(v)](P p) {
        float d = Dot(p - v[0], p - v[0]);
        float s = 1.0f;
        for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
            P e = v[j] - v[i], w = p - v[i];
            float h = std::clamp(Dot(w, e) / Dot(e, e), 0.0f, 1.0f);
            P b = w - e * h;
            d = std::min(d, Dot(b, b));
            bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
            if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
        }
        return s * std::sqrt(d);
    };
}

// Approximate distance; good enough for edges of moderate eccentricity.
inline Sdf Ellipse(P c, P radii) {
    return [=](P p) {
        P q{(p.x - c.x) / radii.x, (p.y - c.y) / radii.y};
        return (Len(q) - 1.0f) * std::min(radii.x, radii.y);
    };
}

inline std::vector<P> StarPoints(P c, float outer, float inner, int tips, float rotDeg = -90.0f) {
    std::vector<P> out;
    for (int i = 0; i < tips * 2; ++i) {
        float r = i % 2 == 0 ? outer : inner;
        float a = (rotDeg + 180.0f * i / tips) * 3.14159265f / 180.0f;
        out.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return out;
}

inline Sdf Union(Sdf a, Sdf b) {
    return [=](P p) { return std::min(a(p), b(p)); };
}
inline Sdf Intersect(Sdf a, Sdf b) {
    return [=](P p) { return std::max(a(p), b(p)); };
}
inline Sdf Subtract(Sdf a, Sdf cut) {
    return [=](P p) { return std::max(a(p), -cut(p)); };
}
// Grown (positive) or shrunk (negative) by w pixels.
inline Sdf Grow(Sdf a, float w) {
    return [=](P p) { return a(p) - w; };
}
inline Sdf Shift(Sdf a, P by) {
    return [=](P p) { return a(p - by); };
}
// Horizontal shear around y0: x moves by k * (y0 - y), so k > 0 leans the shape right.
inline Sdf Lean(Sdf a, float k, float y0) {
    return [=](P p) { return a({p.x + k * (y0 - p.y), p.y}); };
}

// ---- paints ----

inline Paint Solid(Rgba c) {
    return [=](P) { return c; };
}
// From c0 at y0 to c1 at y1.
inline Paint VGradient(float y0, float y1, Rgba c0, Rgba c1) {
    return [=](P p) { return Mix(c0, c1, (p.y - y0) / (y1 - y0)); };
}
inline Paint Radial(P c, float radius, Rgba inner, Rgba outer) {
    return [=](P p) { return Mix(inner, outer, Len(p - c) / radius); };
}
inline Paint Fade(Paint paint, float alpha) {
    return [=](P p) {
        Rgba c = paint(p);
        c.a *= alpha;
        return c;
    };
}

// ---- the image ----

class Image {
public:
    Image(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w) * h) {}
    int width() const { return w_; }
    int height() const { return h_; }

    // Paints shape over the image; the edge is anti-aliased over one pixel.
    void Fill(const Sdf& shape, const Paint& paint) {
        for (int y = 0; y < h_; ++y) {
            for (int x = 0; x < w_; ++x) {
                P p{x + 0.5f, y + 0.5f};
                float cover = std::clamp(0.5f - shape(p), 0.0f, 1.0f);
                if (cover > 0) Over(px_[Index(x, y)], paint(p), cover);
            }
        }
    }
    // Paints the shape's outline band of width w (outside the shape) and the shape itself.
    void FillOutlined(const Sdf& shape, float w, Rgba outline, const Paint& paint) {
        Fill(Grow(shape, w), Solid(outline));
        Fill(shape, paint);
    }
    // Multiplies coverage by an arbitrary mask in 0..1 (soft glows, fades).
    void FillMasked(const Sdf& shape, const Paint& paint, const std::function<float(P)>& mask) {
        Fill(shape, [&](P p) {
            Rgba c = paint(p);
            c.a *= std::clamp(mask(p), 0.0f, 1.0f);
            return c;
        });
    }

    // Centre of the box around every pixel with any coverage; the image centre when empty.
    P CoveredCentre() const {
        int x0 = w_, y0 = h_, x1 = -1, y1 = -1;
        for (int y = 0; y < h_; ++y) {
            for (int x = 0; x < w_; ++x) {
                if (px_[Index(x, y)].a <= 0) continue;
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
        }
        if (x1 < 0) return {w_ * 0.5f, h_ * 0.5f};
        return {(x0 + x1 + 1) * 0.5f, (y0 + y1 + 1) * 0.5f};
    }

    // Straight-alpha RGBA bytes, top row first.
    std::vector<uint8_t> Bytes() const {
        std::vector<uint8_t> out(px_.size() * 4);
        for (size_t i = 0; i < px_.size(); ++i) {
            const Rgba& c = px_[i];  // premultiplied
            float a = c.a;
            float inv = a > 0 ? 1.0f / a : 0.0f;
            out[i * 4 + 0] = Byte(c.r * inv);
            out[i * 4 + 1] = Byte(c.g * inv);
            out[i * 4 + 2] = Byte(c.b * inv);
            out[i * 4 + 3] = Byte(a);
        }
        return out;
    }

private:
    size_t Index(int x, int y) const { return static_cast<size_t>(y) * w_ + x; }
    static uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
    static void Over(Rgba& dst, Rgba src, float cover) {
        float a = std::clamp(src.a, 0.0f, 1.0f) * cover;
        dst.r = src.r * a + dst.r * (1 - a);
        dst.g = src.g * a + dst.g * (1 - a);
        dst.b = src.b * a + dst.b * (1 - a);
        dst.a = a + dst.a * (1 - a);
    }

    int w_, h_;
    std::vector<Rgba> px_;  // premultiplied
};

}  // namespace tools::raster
