/*
 * Reads a picture description line by line and draws it into an Art as it goes. Run strips a
 * leading byte-order mark and trailing carriage returns, and skips blank lines and # lines. Split
 * breaks each remaining line into a name, positional values and key=value attributes, and Execute
 * checks and performs that command at once. Execute reads and updates the parser's state: named
 * colours, the default outline from "style", and the placement from "at", which later points pass
 * through Place. Each failure throws ArtError prefixed with file:line.
 */
#include "ArtFile.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <map>
#include <sstream>

#include "Lettering.h"
#include "platform/Files.h"

namespace draw {
namespace {

// Largest width or height, in pixels, that an image line accepts.
constexpr int kMaxSide = 4096;
// Bound on the magnitude of every number that Number accepts, whether or not it is a coordinate;
// "1e6" is out of range.
constexpr double kMaxCoord = 100000;

// One parsed line. Quoted text stays in args with its quotes.
struct Command {
  std::string name;
  std::vector<std::string> args;             // positional words, in order
  std::map<std::string, std::string> attrs;  // key=value
};

class Parser {
 public:
  Parser(std::string name) : file_(std::move(name)) {}
  Art Run(const std::string& text);

 private:
  [[noreturn]] void Fail(const std::string& message) const {
    throw ArtError(file_ + ":" + std::to_string(line_) + ": " + message);
  }
  Command Split(const std::string& line);
  void Execute(Command& c);
  void CheckAttrs(const Command& c, std::initializer_list<const char*> allowed,
                  std::initializer_list<const char*> flags, size_t minArgs, size_t maxArgs);
  bool TakeFlag(Command& c, const std::string& flag);
  double Number(const std::string& s, const char* what) const;
  Point ParsePoint(const std::string& s) const;
  std::optional<Rgb> Colour(const std::string& s) const;  // nullopt for "none"
  Rgb Hex(const std::string& s) const;
  // Maps a description point into image pixels using the latest "at": x' = tx + scale * (flip ? -x
  // : x), y' = ty + scale * y. With "at 160 120 scale=2 flip", the point 10,5 lands on 140,130.
  // Before any "at" it leaves points unchanged.
  Point Place(Point p) const { return {tx_ + scale_ * (flip_ ? -p.x : p.x), ty_ + scale_ * p.y}; }
  Paint ShapePaint(const Command& c);
  void Paint1(const Shape& shape, const Paint& paint);
  void Text(const Command& c);
  void Use(Rgb c);

  std::string file_;
  int line_ = 0;
  // Empty until the image line; every command except image and colour requires it.
  std::optional<Art> art_;
  // Colour names from "colour" lines; a later line with the same name replaces the value.
  std::map<std::string, Rgb> names_;
  // Default outline from "style", used by each shape that gives no stroke= of its own;
  // std::nullopt means no outline.
  std::optional<Rgb> styleStroke_;
  double styleStrokeWidth_ = 0;
  double tx_ = 0, ty_ = 0, scale_ = 1;
  bool flip_ = false;
};

Art Parser::Run(const std::string& text) {
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    ++line_;
    // A UTF-8 byte-order mark can only begin the text, so it is removed from the first line alone.
    if (line_ == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
    // Handles CRLF files, so the last word of a line does not carry a \r.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    Command c = Split(line);
    Execute(c);
  }
  if (!art_) {
    line_ = std::max(line_, 1);
    Fail("no image line (image WIDTH HEIGHT key=COLOUR or background=COLOUR)");
  }
  return std::move(*art_);
}

// Words are split on spaces and tabs. A word starting with a quote runs to the next quote, spaces
// included, and must end there. A word containing = outside quotes becomes an attribute;
// everything else, quoted text included, stays positional in order. Run skips blank lines, so
// words[0] always exists.
Command Parser::Split(const std::string& line) {
  Command c;
  size_t i = 0;
  std::vector<std::string> words;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t') {
      ++i;
      continue;
    }
    std::string word;
    if (line[i] == '"') {
      size_t end = line.find('"', i + 1);
      if (end == std::string::npos) Fail("unterminated quoted text");
      word = line.substr(i, end - i + 1);  // kept with its quotes to tell it from a word
      i = end + 1;
      if (i < line.size() && line[i] != ' ' && line[i] != '\t')
        Fail("a quoted text must be followed by a space");
    } else {
      size_t end = line.find_first_of(" \t", i);
      if (end == std::string::npos) end = line.size();
      word = line.substr(i, end - i);
      i = end;
    }
    words.push_back(word);
  }
  c.name = words[0];
  for (size_t w = 1; w < words.size(); ++w) {
    const std::string& word = words[w];
    size_t eq = word.find('=');
    // Only the first = splits the word, so "a=b=c" gives key a and value "b=c". Quoted words are
    // never attributes, even when their text contains =.
    if (word[0] != '"' && eq != std::string::npos) {
      std::string key = word.substr(0, eq);
      if (key.empty() || eq + 1 == word.size()) Fail("'" + word + "' is not key=value");
      if (!c.attrs.emplace(key, word.substr(eq + 1)).second) Fail(key + "= given twice");
    } else {
      c.args.push_back(word);
    }
  }
  return c;
}

// Rejects any attribute key not in allowed. It then counts the positional values, leaving out
// words listed in flags, and checks the count against minArgs..maxArgs; a maxArgs of SIZE_MAX
// means no upper bound. Flags stay in args here; callers remove them afterwards with TakeFlag.
void Parser::CheckAttrs(const Command& c, std::initializer_list<const char*> allowed,
                        std::initializer_list<const char*> flags, size_t minArgs, size_t maxArgs) {
  for (const auto& attr : c.attrs) {
    const std::string& key = attr.first;
    if (std::none_of(allowed.begin(), allowed.end(), [&](const char* a) { return key == a; }))
      Fail(c.name + " takes no " + key + "=");
  }
  size_t positional = 0;
  for (const std::string& a : c.args) {
    bool isFlag = std::any_of(flags.begin(), flags.end(), [&](const char* f) { return a == f; });
    if (!isFlag) ++positional;
  }
  if (positional < minArgs || positional > maxArgs) {
    // Example: poly with two points and the range 3..SIZE_MAX reports "poly takes at least 3
    // values, not 2".
    std::string want = minArgs == maxArgs ? std::to_string(minArgs)
                       : maxArgs == SIZE_MAX
                           ? "at least " + std::to_string(minArgs)
                           : std::to_string(minArgs) + " to " + std::to_string(maxArgs);
    Fail(c.name + " takes " + want + " values, not " + std::to_string(positional));
  }
}

// Removes the first occurrence of flag from args so that the rest are all values, and fails if the
// flag occurs again.
bool Parser::TakeFlag(Command& c, const std::string& flag) {
  auto it = std::find(c.args.begin(), c.args.end(), flag);
  if (it == c.args.end()) return false;
  c.args.erase(it);
  if (std::find(c.args.begin(), c.args.end(), flag) != c.args.end()) Fail(flag + " given twice");
  return true;
}

// std::from_chars must consume the whole string, so leading spaces, a leading + and trailing junk
// all fail, while "1e3" and "-2.5" pass. Infinities and NaN fail too.
double Parser::Number(const std::string& s, const char* what) const {
  double v = 0;
  const char* end = s.data() + s.size();
  auto [ptr, ec] = std::from_chars(s.data(), end, v);
  if (ec != std::errc() || ptr != end || !std::isfinite(v))
    Fail(std::string(what) + " '" + s + "' is not a number");
  if (std::abs(v) > kMaxCoord) Fail(std::string(what) + " '" + s + "' is out of range");
  return v;
}

// Splits at the first comma: "3,4" gives 3 and 4, while "3,4,5" fails because "4,5" is not a whole
// number.
Point Parser::ParsePoint(const std::string& s) const {
  size_t comma = s.find(',');
  if (comma == std::string::npos) Fail("point '" + s + "' is not X,Y");
  return {Number(s.substr(0, comma), "x"), Number(s.substr(comma + 1), "y")};
}

// Accepts exactly # followed by six hex digits in either case. Each pair is read in base 16 into
// one channel, red first.
Rgb Parser::Hex(const std::string& s) const {
  if (s.size() != 7 || s[0] != '#' || !std::all_of(s.begin() + 1, s.end(), [](char ch) {
        return std::isxdigit(static_cast<unsigned char>(ch));
      }))
    Fail("colour '" + s + "' is not #rrggbb");
  auto byte = [&](size_t i) {
    return static_cast<uint8_t>(std::stoi(s.substr(i, 2), nullptr, 16));
  };
  return {byte(1), byte(3), byte(5)};
}

// "none" gives std::nullopt, a leading # means hex, and anything else must be a name from an
// earlier colour line. Once the image has a key, a colour equal to it fails, so the key stays
// exactly the transparent pixels.
std::optional<Rgb> Parser::Colour(const std::string& s) const {
  if (s == "none") return std::nullopt;
  Rgb c;
  if (!s.empty() && s[0] == '#') {
    c = Hex(s);
  } else {
    auto it = names_.find(s);
    if (it == names_.end()) Fail("unknown colour '" + s + "'");
    c = it->second;
  }
  if (art_ && art_->key && c == *art_->key)
    Fail("colour '" + s + "' is the key colour, which marks transparent pixels");
  return c;
}

// The linear search keeps the palette free of duplicates, in order of first use; the image line
// puts the background first.
void Parser::Use(Rgb c) {
  auto& pal = art_->palette;
  if (std::find(pal.begin(), pal.end(), c) == pal.end()) pal.push_back(c);
}

// Starts from the "style" outline, then lets the command's own fill=, stroke= and stroke-width=
// override it. A stroke of width 0 is dropped, so "style stroke=ink" without a width draws no
// outline. Stroke widths are in pixels and never pass through the "at" scale.
Paint Parser::ShapePaint(const Command& c) {
  Paint p;
  p.stroke = styleStroke_;
  p.strokeWidth = styleStrokeWidth_;
  if (auto it = c.attrs.find("fill"); it != c.attrs.end()) p.fill = Colour(it->second);
  if (auto it = c.attrs.find("stroke"); it != c.attrs.end()) p.stroke = Colour(it->second);
  if (auto it = c.attrs.find("stroke-width"); it != c.attrs.end()) {
    p.strokeWidth = Number(it->second, "stroke-width");
    if (p.strokeWidth < 0) Fail("stroke-width must not be negative");
  }
  if (p.stroke && p.strokeWidth == 0) p.stroke.reset();
  // Example: fill=none with no default outline fails here.
  if (!p.fill && !p.stroke)
    Fail(c.name + " draws nothing: give fill=, or stroke= with a stroke-width");
  return p;
}

void Parser::Paint1(const Shape& shape, const Paint& paint) {
  // Only colours that end up on a pixel count as used: the outline hides the fill of a
  // shape thinner than twice its width.
  Painted used = DrawShape(art_->image, shape, paint);
  if (used.fill) Use(*paint.fill);
  if (used.stroke) Use(*paint.stroke);
}

// Renders the quoted text in mono and copies its ink pixels into the image, centred. Bold is
// looked up in args without TakeFlag, so the quoted text must be the first value for args[0] to
// hold it. The ink itself is never scaled or flipped; only its centre passes through Place.
void Parser::Text(const Command& c) {
  const std::string& quoted = c.args[0];
  if (quoted.size() < 3 || quoted.front() != '"') Fail("text needs a quoted text");
  std::string utf8 = quoted.substr(1, quoted.size() - 2);
  if (!c.attrs.count("size")) Fail("text needs size=");
  if (!c.attrs.count("fill")) Fail("text needs fill=");
  double size = Number(c.attrs.at("size"), "size");
  // The size is in pixels per em and must be a whole number from 4 to 512.
  if (size < 4 || size > 512 || size != std::floor(size)) Fail("size must be a whole 4..512");
  std::optional<Rgb> colour = Colour(c.attrs.at("fill"));
  if (!colour) Fail("text needs a fill colour");
  // The ink's centre: the image's centre, or x,y placed like any other point.
  Image& img = art_->image;
  Point centre{img.Width() / 2.0, img.Height() / 2.0};
  if (c.attrs.count("x") != c.attrs.count("y")) Fail("text needs both x= and y=, or neither");
  if (c.attrs.count("x"))
    centre = Place({Number(c.attrs.at("x"), "x"), Number(c.attrs.at("y"), "y")});
  Glyphs g;
  try {
    g = RenderText(utf8, static_cast<int>(size),
                   std::find(c.args.begin(), c.args.end(), "bold") != c.args.end());
  } catch (const std::runtime_error& e) {
    // Font and rendering errors arrive as std::runtime_error and are rethrown through Fail, which
    // adds file:line.
    Fail(e.what());
  }
  // Text made only of spaces renders no ink and leaves width 0.
  if (g.width == 0) Fail("text has no visible ink");
  // The ink box is centred and floored to whole pixels. Example: 30x12 ink on a 64x18 image with
  // no x,y gives centre 32,9, so left is 17 and top is 3, and 17+30 fits within 64.
  const double left = std::floor(centre.x - g.width / 2.0);
  const double top = std::floor(centre.y - g.height / 2.0);
  // Text is never clipped: if any part falls outside the image, the whole line fails.
  if (left < 0 || top < 0 || left + g.width > img.Width() || top + g.height > img.Height())
    Fail("text is " + std::to_string(g.width) + "x" + std::to_string(g.height) +
         " pixels and does not fit the " + std::to_string(img.Width()) + "x" +
         std::to_string(img.Height()) + " image at " + std::to_string(std::lround(left)) + "," +
         std::to_string(std::lround(top)));
  const int x0 = static_cast<int>(left), y0 = static_cast<int>(top);
  for (int y = 0; y < g.height; ++y)
    for (int x = 0; x < g.width; ++x)
      if (g.At(x, y)) img.Set(x0 + x, y0 + y, *colour);
  Use(*colour);
}

// Dispatches on the command name. Each branch checks its attributes and value count with
// CheckAttrs before reading args, so the indexes it uses are in range. image and colour may come
// before the image line; every other command requires it.
void Parser::Execute(Command& c) {
  const std::string& n = c.name;
  if (n == "image") {
    if (art_) Fail("image given twice");
    CheckAttrs(c, {"key", "background"}, {}, 2, 2);
    double w = Number(c.args[0], "width"), h = Number(c.args[1], "height");
    // After this check w and h lie in 1..4096, so the int casts below are exact.
    if (w != std::floor(w) || h != std::floor(h) || w < 1 || h < 1 || w > kMaxSide || h > kMaxSide)
      Fail("image size must be whole numbers 1.." + std::to_string(kMaxSide));
    bool hasKey = c.attrs.count("key"), hasBackground = c.attrs.count("background");
    // Only key and background are allowed and exactly one is present, so attrs.begin() below is
    // that one.
    if (hasKey == hasBackground) Fail("image needs exactly one of key= and background=");
    // art_ is still empty here, so Colour does no key check; the key becomes whatever this colour
    // is.
    std::optional<Rgb> bg = Colour(c.attrs.begin()->second);
    if (!bg) Fail("the background cannot be none");
    // The palette starts with the background, which is the key colour when key= was given.
    art_.emplace(Art{Image(static_cast<int>(w), static_cast<int>(h), *bg), std::nullopt, {*bg}});
    if (hasKey) art_->key = *bg;
    return;
  }
  if (n == "colour") {
    CheckAttrs(c, {}, {}, 2, 2);
    const std::string& name = c.args[0];
    // These rules keep a name from reading as none or as a hex colour; "dark_red-2" passes.
    if (name == "none" || name[0] == '#' || !std::all_of(name.begin(), name.end(), [](char ch) {
          return std::isalnum(static_cast<unsigned char>(ch)) || ch == '-' || ch == '_';
        }))
      Fail("'" + name + "' cannot name a colour (letters, digits, - and _)");
    Rgb value = Hex(c.args[1]);
    // A colour defined before the image line is not checked here, but Colour refuses it when it is
    // used.
    if (art_ && art_->key && value == *art_->key)
      Fail("colour '" + name + "' is the key colour, which marks transparent pixels");
    names_[name] = value;
    return;
  }
  if (!art_) Fail("'" + n + "' before the image line");
  if (n == "style") {
    CheckAttrs(c, {"stroke", "stroke-width"}, {}, 0, 0);
    // stroke=none clears the default outline.
    if (c.attrs.count("stroke")) styleStroke_ = Colour(c.attrs.at("stroke"));
    if (c.attrs.count("stroke-width")) {
      styleStrokeWidth_ = Number(c.attrs.at("stroke-width"), "stroke-width");
      if (styleStrokeWidth_ < 0) Fail("stroke-width must not be negative");
    }
    return;
  }
  if (n == "at") {
    // Each at line replaces the whole placement rather than adding to the previous one: a missing
    // scale= becomes 1, and a missing flip turns flipping off.
    CheckAttrs(c, {"scale"}, {"flip"}, 2, 2);
    flip_ = TakeFlag(c, "flip");
    tx_ = Number(c.args[0], "x");
    ty_ = Number(c.args[1], "y");
    scale_ = c.attrs.count("scale") ? Number(c.attrs.at("scale"), "scale") : 1;
    if (!(scale_ > 0)) Fail("scale must be positive");
    return;
  }
  const std::initializer_list<const char*> paintAttrs = {"fill", "stroke", "stroke-width"};
  if (n == "poly") {
    CheckAttrs(c, paintAttrs, {"smooth"}, 3, SIZE_MAX);
    // A smooth polygon is closed, so the curve also rounds the edge from the last point back to
    // the first.
    bool smooth = TakeFlag(c, "smooth");
    std::vector<Point> pts;
    for (const std::string& a : c.args) pts.push_back(Place(ParsePoint(a)));
    if (smooth) pts = SmoothPoints(pts, true);
    Paint1(*MakePolygon(std::move(pts)), ShapePaint(c));
    return;
  }
  if (n == "line") {
    CheckAttrs(c, {"fill", "stroke", "stroke-width", "width"}, {"smooth"}, 1, SIZE_MAX);
    bool smooth = TakeFlag(c, "smooth");
    if (!c.attrs.count("width")) Fail("line needs width=");
    double width = Number(c.attrs.at("width"), "width");
    if (!(width > 0)) Fail("width must be positive");
    std::vector<Point> pts;
    for (const std::string& a : c.args) pts.push_back(Place(ParsePoint(a)));
    // An open curve that still passes through both end points.
    if (smooth) pts = SmoothPoints(pts, false);
    // Unlike stroke-width, the line's width is multiplied by the at scale.
    Paint1(*MakeThickLine(std::move(pts), width * scale_), ShapePaint(c));
    return;
  }
  if (n == "ellipse" || n == "circle") {
    bool circle = n == "circle";
    CheckAttrs(c,
               circle
                   ? paintAttrs
                   : std::initializer_list<const char*>{"fill", "stroke", "stroke-width", "angle"},
               {}, circle ? 3 : 4, circle ? 3 : 4);
    Point centre = Place({Number(c.args[0], "x"), Number(c.args[1], "y")});
    double rx = Number(c.args[2], "radius");
    double ry = circle ? rx : Number(c.args[3], "radius");
    if (!(rx > 0 && ry > 0)) Fail("radii must be positive");
    double angle = c.attrs.count("angle") ? Number(c.attrs.at("angle"), "angle") : 0;
    // Mirroring x reverses the direction of a rotation, so the angle changes sign to keep the
    // shape a mirror image.
    if (flip_) angle = -angle;
    Paint1(*MakeEllipse(centre, rx * scale_, ry * scale_, angle), ShapePaint(c));
    return;
  }
  if (n == "rect") {
    CheckAttrs(c, {"fill", "stroke", "stroke-width", "radius"}, {}, 4, 4);
    double x = Number(c.args[0], "x"), y = Number(c.args[1], "y");
    double w = Number(c.args[2], "width"), h = Number(c.args[3], "height");
    if (!(w > 0 && h > 0)) Fail("width and height must be positive");
    double r = c.attrs.count("radius") ? Number(c.attrs.at("radius"), "radius") : 0;
    if (r < 0) Fail("radius must not be negative");
    // Under flip the rectangle's right edge becomes its left. Example: with "at 160 0 flip", rect
    // 10 0 20 5 takes its corner from Place(30,0), which is x 130, and spans 130..150, the mirror
    // of the unflipped 170..190.
    Point corner = Place({flip_ ? x + w : x, y});
    Paint1(*MakeRoundRect(corner.x, corner.y, w * scale_, h * scale_, r * scale_), ShapePaint(c));
    return;
  }
  if (n == "text") {
    CheckAttrs(c, {"size", "fill", "x", "y"}, {"bold"}, 1, 1);
    Text(c);
    return;
  }
  Fail("unknown command '" + n + "'");
}

}  // namespace

// Parses and draws in one pass; the finished Art is moved out of the parser.
Art ParseArt(const std::string& text, const std::string& name) { return Parser(name).Run(text); }

// ReadRegularFile returns 0 on success or an errno-style code. A missing file gets a short
// message; any other code goes through ReadErrorMessage along with the kMaxSourceBytes limit.
Art LoadArt(const std::string& path) {
  std::string text;
  if (int code = plat::ReadRegularFile(path, plat::kMaxSourceBytes, text)) {
    if (code == ENOENT) throw ArtError(path + ": cannot open");
    throw ArtError(path + ": cannot read: " + plat::ReadErrorMessage(code, plat::kMaxSourceBytes));
  }
  return ParseArt(text, path);
}

}  // namespace draw
