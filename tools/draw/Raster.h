// A small rasteriser for the game's pictures: filled and outlined shapes drawn without
// anti-aliasing, so every pixel is exactly one of the colours asked for (a sprite keyed
// on a colour must never get a fringe of blends with that colour), and 24-bit BMP output.
//
// Every shape is a signed distance function (negative inside). A pixel belongs to a
// shape when the distance at its centre is negative; it takes the outline colour when it
// lies less than the outline width inside the edge, else the fill colour. The outline
// thus lies inside the shape's edge, and a shape's size does not depend on its outline.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace draw {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

class Image {
 public:
  Image(int width, int height, Rgb background);
  int Width() const { return w_; }
  int Height() const { return h_; }
  Rgb At(int x, int y) const { return px_[static_cast<size_t>(y) * w_ + x]; }
  void Set(int x, int y, Rgb c) { px_[static_cast<size_t>(y) * w_ + x] = c; }

 private:
  int w_, h_;
  std::vector<Rgb> px_;
};

struct Point {
  double x = 0, y = 0;
};

class Shape {
 public:
  virtual ~Shape() = default;
  // Signed distance from (x, y) to the shape's edge, negative inside.
  virtual double Distance(double x, double y) const = 0;
  // A box that holds every point with a negative distance.
  virtual void Bounds(double& x0, double& y0, double& x1, double& y1) const = 0;
};

// A closed polygon, inside by the even-odd rule.
std::unique_ptr<Shape> MakePolygon(std::vector<Point> points);
// An ellipse with radii rx, ry, turned by angle degrees (clockwise on screen).
std::unique_ptr<Shape> MakeEllipse(Point centre, double rx, double ry, double angleDeg);
// A rectangle from (x, y), w x h, with corners rounded by radius (0: square corners).
std::unique_ptr<Shape> MakeRoundRect(double x, double y, double w, double h, double radius);
// A thick polyline with round joins and round ends; one point gives a dot.
std::unique_ptr<Shape> MakeThickLine(std::vector<Point> points, double width);

// A smooth curve through the points (Catmull-Rom), as a denser list of points.
std::vector<Point> SmoothPoints(const std::vector<Point>& points, bool closed);

struct Paint {
  std::optional<Rgb> fill;
  std::optional<Rgb> stroke;
  double strokeWidth = 0;
};

// Which of the two colours landed on at least one pixel.
struct Painted {
  bool fill = false, stroke = false;
};
Painted DrawShape(Image& image, const Shape& shape, const Paint& paint);

// A 24-bit BI_RGB Windows bitmap: file header, BITMAPINFOHEADER, rows bottom to top in
// blue, green, red, each padded to a multiple of 4 bytes.
std::vector<uint8_t> EncodeBmp(const Image& image);

// Writes bytes to a file, replacing it whole (plat::WriteFileAtomic); throws
// std::runtime_error naming the file.
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace draw
