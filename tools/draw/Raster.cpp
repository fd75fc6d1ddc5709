/*
 * Draws shapes into an RGB image by signed distance: each shape reports how far a point lies from
 * its edge, negative inside, and the box that holds it. DrawShape samples each pixel centre in
 * that box. A pixel within the stroke width inside the edge takes the stroke, and any other inside
 * pixel takes the fill. The Make functions check their arguments before building a shape, and
 * SmoothPoints turns a point list into a Catmull-Rom curve first. EncodeBmp and WriteFile turn the
 * image into bitmap bytes and write them.
 */
#include "Raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <string_view>

#include "platform/BmpWriter.h"
#include "platform/Files.h"

namespace draw {

Image::Image(int width, int height, Rgb background)
    : w_(width), h_(height), px_(static_cast<size_t>(width) * height, background) {
  if (width <= 0 || height <= 0) throw std::invalid_argument("image size must be positive");
}

namespace {

// The projection parameter t is clamped to 0..1, so points beyond an end measure to that end.
// Example: p 5,5 against 0,0 to 10,0 gives t 0.5 and distance 5. A zero-length segment measures to
// a.
double SegmentDistance(Point p, Point a, Point b) {
  double dx = b.x - a.x, dy = b.y - a.y;
  double len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// The box around the points, grown by pad on every side.
void PointBounds(const std::vector<Point>& pts, double pad, double& x0, double& y0, double& x1,
                 double& y1) {
  x0 = y0 = std::numeric_limits<double>::infinity();
  x1 = y1 = -std::numeric_limits<double>::infinity();
  for (const Point& p : pts) {
    x0 = std::min(x0, p.x - pad);
    y0 = std::min(y0, p.y - pad);
    x1 = std::max(x1, p.x + pad);
    y1 = std::max(y1, p.y + pad);
  }
}

class Polygon : public Shape {
 public:
  explicit Polygon(std::vector<Point> pts) : pts_(std::move(pts)) {}
  // The distance is the smallest to any edge. The sign comes from an even-odd test counting edges
  // crossed to the right of x, so the overlaps of a self-crossing polygon count as outside. j
  // trails i, which gives the closing edge from the last point back to the first.
  double Distance(double x, double y) const override {
    Point p{x, y};
    double best = std::numeric_limits<double>::infinity();
    bool inside = false;
    for (size_t i = 0, j = pts_.size() - 1; i < pts_.size(); j = i++) {
      const Point &a = pts_[i], &b = pts_[j];
      best = std::min(best, SegmentDistance(p, a, b));
      if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x)
        inside = !inside;
    }
    return inside ? -best : best;
  }
  void Bounds(double& x0, double& y0, double& x1, double& y1) const override {
    PointBounds(pts_, 0, x0, y0, x1, y1);
  }

 private:
  std::vector<Point> pts_;
};

class Ellipse : public Shape {
 public:
  Ellipse(Point c, double rx, double ry, double angleDeg) : c_(c), rx_(rx), ry_(ry) {
    double a = angleDeg * std::numbers::pi / 180;
    cos_ = std::cos(a);
    sin_ = std::sin(a);
  }
  double Distance(double x, double y) const override {
    double dx = x - c_.x, dy = y - c_.y;
    // Rotates the offset into the ellipse's own axes, so rx applies along u and ry along v.
    double u = dx * cos_ + dy * sin_, v = -dx * sin_ + dy * cos_;
    // A circle gets its exact distance.
    if (rx_ == ry_) return std::hypot(u, v) - rx_;
    // First-order distance: (f - 1) / |grad f| with f the ellipse's normalised radius.
    // Exact on the edge, close for the few pixels of an outline inside it.
    double f = std::hypot(u / rx_, v / ry_);
    // At the centre the gradient vanishes, so the distance there is taken as the smaller radius,
    // negated.
    if (f < 1e-9) return -std::min(rx_, ry_);
    double gx = u / (rx_ * rx_ * f), gy = v / (ry_ * ry_ * f);
    return (f - 1) / std::hypot(gx, gy);
  }
  void Bounds(double& x0, double& y0, double& x1, double& y1) const override {
    // Using the larger radius on every side covers the ellipse at any angle.
    double r = std::max(rx_, ry_);
    x0 = c_.x - r;
    y0 = c_.y - r;
    x1 = c_.x + r;
    y1 = c_.y + r;
  }

 private:
  Point c_;
  double rx_, ry_, cos_, sin_;
};

class RoundRect : public Shape {
 public:
  RoundRect(double x, double y, double w, double h, double r)
      : x_(x), y_(y), w_(w), h_(h), r_(std::min({r, w / 2, h / 2})) {}
  double Distance(double x, double y) const override {
    // qx and qy measure how far the point lies beyond an inner rectangle shrunk by r on each side.
    // Outside it the distance is the length of the positive parts; inside it is the larger
    // component, which is negative. Subtracting r then rounds the corners.
    double qx = std::abs(x - (x_ + w_ / 2)) - (w_ / 2 - r_);
    double qy = std::abs(y - (y_ + h_ / 2)) - (h_ / 2 - r_);
    double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
    return outside + std::min(std::max(qx, qy), 0.0) - r_;
  }
  void Bounds(double& x0, double& y0, double& x1, double& y1) const override {
    x0 = x_;
    y0 = y_;
    x1 = x_ + w_;
    y1 = y_ + h_;
  }

 private:
  double x_, y_, w_, h_, r_;
};

class ThickLine : public Shape {
 public:
  ThickLine(std::vector<Point> pts, double width) : pts_(std::move(pts)), half_(width / 2) {}
  double Distance(double x, double y) const override {
    Point p{x, y};
    // Starting from the first point makes a one-point line a disc whose radius is half the width.
    double best = std::hypot(x - pts_[0].x, y - pts_[0].y);
    for (size_t i = 1; i < pts_.size(); ++i)
      best = std::min(best, SegmentDistance(p, pts_[i - 1], pts_[i]));
    // Measuring to the segments themselves gives round ends and round joins.
    return best - half_;
  }
  void Bounds(double& x0, double& y0, double& x1, double& y1) const override {
    PointBounds(pts_, half_, x0, y0, x1, y1);
  }

 private:
  std::vector<Point> pts_;
  double half_;
};

}  // namespace

std::unique_ptr<Shape> MakePolygon(std::vector<Point> points) {
  if (points.size() < 3) throw std::invalid_argument("a polygon needs at least 3 points");
  return std::make_unique<Polygon>(std::move(points));
}

std::unique_ptr<Shape> MakeEllipse(Point centre, double rx, double ry, double angleDeg) {
  if (!(rx > 0 && ry > 0)) throw std::invalid_argument("radii must be positive");
  return std::make_unique<Ellipse>(centre, rx, ry, angleDeg);
}

std::unique_ptr<Shape> MakeRoundRect(double x, double y, double w, double h, double radius) {
  if (!(w > 0 && h > 0)) throw std::invalid_argument("width and height must be positive");
  if (radius < 0) throw std::invalid_argument("radius must not be negative");
  return std::make_unique<RoundRect>(x, y, w, h, radius);
}

std::unique_ptr<Shape> MakeThickLine(std::vector<Point> points, double width) {
  if (points.empty()) throw std::invalid_argument("a line needs at least 1 point");
  if (!(width > 0)) throw std::invalid_argument("line width must be positive");
  return std::make_unique<ThickLine>(std::move(points), width);
}

// Catmull-Rom spline with 8 samples per segment; each segment runs from p1 towards p2 using
// neighbours p0 and p3. Closed curves wrap their indexes, and open ones repeat the end points.
// Samples stop short of t=1, so an open curve appends its last point: 3 open points give 2*8+1 =
// 17 points, and 3 closed points give 24. Fewer than 3 points come back unchanged.
std::vector<Point> SmoothPoints(const std::vector<Point>& pts, bool closed) {
  const size_t n = pts.size();
  if (n < 3) return pts;
  constexpr int kSteps = 8;
  auto at = [&](long i) {
    // Example: with n 5, i -1 maps to index 4.
    if (closed) return pts[static_cast<size_t>((i % static_cast<long>(n) + n) % n)];
    return pts[static_cast<size_t>(std::clamp<long>(i, 0, static_cast<long>(n) - 1))];
  };
  std::vector<Point> out;
  const long segments = closed ? static_cast<long>(n) : static_cast<long>(n) - 1;
  for (long i = 0; i < segments; ++i) {
    Point p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
    for (int s = 0; s < kSteps; ++s) {
      double t = static_cast<double>(s) / kSteps, t2 = t * t, t3 = t2 * t;
      auto cr = [&](double a, double b, double c, double d) {
        return 0.5 * (2 * b + (-a + c) * t + (2 * a - 5 * b + 4 * c - d) * t2 +
                      (-a + 3 * b - 3 * c + d) * t3);
      };
      out.push_back({cr(p0.x, p1.x, p2.x, p3.x), cr(p0.y, p1.y, p2.y, p3.y)});
    }
  }
  if (!closed) out.push_back(pts.back());
  return out;
}

Painted DrawShape(Image& image, const Shape& shape, const Paint& paint) {
  Painted used;
  if (!paint.fill && !paint.stroke) return used;
  double bx0, by0, bx1, by1;
  shape.Bounds(bx0, by0, bx1, by1);
  // Clamped as doubles first: a shape far off the image must not overflow an int.
  auto clampTo = [](double v, int hi) { return static_cast<int>(std::clamp(v, 0.0, double(hi))); };
  // One pixel of margin around the rounded box, clamped into the image.
  const int x0 = clampTo(std::floor(bx0) - 1, image.Width() - 1);
  const int y0 = clampTo(std::floor(by0) - 1, image.Height() - 1);
  const int x1 = clampTo(std::ceil(bx1) + 1, image.Width() - 1);
  const int y1 = clampTo(std::ceil(by1) + 1, image.Height() - 1);
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      // Pixels are sampled at their centres.
      double d = shape.Distance(x + 0.5, y + 0.5);
      // Written as !(d < 0), so a NaN distance is skipped as well.
      if (!(d < 0)) continue;
      // The stroke band is the pixels less than strokeWidth inside the edge: with width 3, a pixel
      // at d -2 takes the stroke and one at d -4 takes the fill.
      if (paint.stroke && d > -paint.strokeWidth) {
        image.Set(x, y, *paint.stroke);
        used.stroke = true;
      } else if (paint.fill) {
        image.Set(x, y, *paint.fill);
        used.fill = true;
      }
    }
  }
  // used records which paints landed on at least one pixel; Paint1 builds the palette from it.
  return used;
}

std::vector<uint8_t> EncodeBmp(const Image& image) {
  plat::BmpImage bmp{image.Width(), image.Height(), {}};
  bmp.pixels.reserve(static_cast<size_t>(image.Width()) * image.Height() * 3);
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x) {
      const Rgb c = image.At(x, y);
      // Each pixel becomes three bytes, blue, green, red, walking the image's rows from y 0.
      bmp.pixels.insert(bmp.pixels.end(), {c.b, c.g, c.r});
    }
  const std::string bytes = plat::EncodeBmp(bmp);
  return {bytes.begin(), bytes.end()};
}

// WriteFileAtomic returns 0 on success, or an errno code that strerror turns into the message.
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (int code = plat::WriteFileAtomic(path, view))
    throw std::runtime_error(path + ": cannot write: " + std::strerror(code));
}

}  // namespace draw
