/*
 * Keeps the screen as one colour number per pixel and draws text, lines, fills, circles and blocks
 * into it. Shapes and characters go through paint, which clips to the screen, masks the colour to
 * the mode and notes the pixel if it changed; clearing, scrolling and replacing the screen write
 * the pixels directly and then mark the whole area changed. Coordinates come in as real numbers
 * and pass through toPixel. setPixel and resetPixel leave a last point and a colour behind, from
 * which drawMacro goes on. takeChangedArea hands over what has changed since it was last called.
 */
#include "platform/display/display.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/codepage/codepage.hpp"
#include "platform/display/font.hpp"
#include "platform/display/pixel_packing.hpp"
#include "platform/numbers/number_text.hpp"
#include "platform/numbers/single_precision.hpp"

namespace quatro {

namespace {

// Far enough off the screen for any drawing, near enough to keep sums in range.
constexpr double coordinateLimit = 1'000'000.0;
// Caps a macro's count: parsing one more digit gives at most 10,000,009, and adding a count to a
// clamped coordinate at most 2,000,000, both well inside an int.
constexpr int countLimit = 1'000'000;

// Halves round away from zero, as the platform's do.
int toPixel(double value) {
    // std::clamp lets a NaN through, and converting one to int is undefined.
    if (std::isnan(value)) return 0;
    return static_cast<int>(nearestInteger(std::clamp(value, -coordinateLimit, coordinateLimit)));
}

// The steps k = 0..count of p + k * d that stay within 0..limit - 1.
std::pair<long long, long long> stepsInside(long long p, int d, int limit, int count) {
    // Holds for d of -1, 0 or 1 only. Standing still off the screen gives 1..0, a range with no
    // steps.
    if (d == 0) return (p >= 0 && p < limit) ? std::pair{0LL, static_cast<long long>(count)} : std::pair{1LL, 0LL};
    // From p = -5 with d = 1, step 5 is the first to reach 0; from p = 322 with d = -1 and limit
    // 320, step 3 is the first to reach 319.
    const long long first = d > 0 ? -p : p - (limit - 1);
    const long long last = d > 0 ? (limit - 1) - p : p;
    return {std::max(0LL, first), std::min(static_cast<long long>(count), last)};
}

// One quarter of the outline of an ellipse with whole semi-axes a and b, from
// (0, b) to (a, 0), each step to the neighbour (right, down or both) that lies
// nearest the curve. The steps are 8-connected, so the outline has no gap
// through which a 4-connected fill could leak.
std::vector<std::pair<int, int>> quarterEllipse(int a, int b) {
    // In doubles, since the products reach the fourth power of a semi-axis: 10^24 at the
    // coordinate limit, beyond 64-bit integers.
    const double aa = static_cast<double>(a) * a;
    const double bb = static_cast<double>(b) * b;
    const auto error = [&](int x, int y) { return std::abs(bb * x * x + aa * y * y - aa * bb); };
    std::vector<std::pair<int, int>> points{{0, b}};
    int x = 0;
    int y = b;
    // Each pass goes right, down or both and never past a or 0, so the walk ends at (a, 0) after
    // at most a + b steps.
    while (x < a || y > 0) {
        std::pair<int, int> best{x, y};
        double bestError = -1;
        const auto consider = [&](int nx, int ny) {
            if (nx > a || ny < 0) return;
            const double e = error(nx, ny);
            // A negative bestError means no candidate yet. On a tie the earlier candidate stays,
            // so the diagonal is preferred.
            if (bestError < 0 || e < bestError) {
                best = {nx, ny};
                bestError = e;
            }
        };
        // With a = b = 2 the errors from (0, 2) are 8, 4 and 12, so the walk goes right to (1, 2),
        // then to (2, 1) and (2, 0).
        consider(x + 1, y - 1);
        consider(x + 1, y);
        consider(x, y - 1);
        x = best.first;
        y = best.second;
        points.push_back(best);
    }
    return points;
}

}  // namespace

ChangedArea::ChangedArea(int rows) : rows_(static_cast<std::size_t>(rows)), top_(rows) {}

// The pixel must be on the screen, as nothing is checked here; paint calls this after clipping.
void ChangedArea::include(int x, int y) {
    Span& span = rows_[static_cast<std::size_t>(y)];
    if (span.right <= span.left) {
        span = {x, x + 1};
    } else {
        // A span is half-open and has no holes: pixels 3 and 10 of a row make 3..11, with the
        // unchanged ones between them included.
        span.left = std::min(span.left, x);
        span.right = std::max(span.right, x + 1);
    }
    top_ = std::min(top_, y);
    bottom_ = std::max(bottom_, y + 1);
}

void ChangedArea::includeAll(int width) {
    for (Span& span : rows_) span = {0, width};
    top_ = 0;
    bottom_ = static_cast<int>(rows_.size());
}

// Covers the changed spans with rectangles, going down the rows and stretching the current one as
// long as it takes in few enough unchanged pixels.
std::vector<PixelRect> ChangedArea::rectangles() const {
    std::vector<PixelRect> found;
    PixelRect run;
    int spanned = 0;  // the pixels of the run's spans
    for (int y = top_; y < bottom_; ++y) {
        const Span& span = rows_[static_cast<std::size_t>(y)];
        if (span.right <= span.left) continue;
        const PixelRect joined{std::min(run.left, span.left), run.top, std::max(run.right, span.right), y + 1};
        // The slack is counted over the whole run, skipped rows included. Spans 0..10 and 5..15 on
        // two adjoining rows join to 15 x 2 = 30 pixels, of which 20 are spanned, so the cost is
        // 10.
        if (!run.empty() && joined.width() * joined.height() - (spanned + span.right - span.left) <= joinSlack) {
            run = joined;
            spanned += span.right - span.left;
            continue;
        }
        if (!run.empty()) found.push_back(run);
        run = {span.left, y, span.right, y + 1};
        spanned = span.right - span.left;
    }
    if (!run.empty()) found.push_back(run);
    return found;
}

Display::Display() { setScreenMode(1); }

void Display::setScreenMode(int mode) {
    // Checked before anything is assigned, so a refused mode leaves the display as it was.
    if (mode != 1 && mode != 2) throw std::invalid_argument("screen mode " + std::to_string(mode) + " does not exist");
    // Must come first: width(), and through it the pixel count and the middle of the screen,
    // depends on the mode.
    mode_ = mode;
    pixels_.assign(static_cast<std::size_t>(width() * height), 0);
    clearScreen();
}

int Display::width() const { return mode_ == 1 ? 320 : 640; }
int Display::textColumns() const { return width() / font::cellSize; }
int Display::foreground() const { return mode_ == 1 ? 3 : 1; }
// The bits a stored colour may have: in mode 1 colour 5 is kept as 1, in mode 2 just the lowest
// bit counts.
std::uint8_t Display::colourMask() const { return mode_ == 1 ? 3 : 1; }

void Display::clearScreen() {
    std::fill(pixels_.begin(), pixels_.end(), std::uint8_t{0});
    changedAll();
    cursorRow_ = 1;
    cursorColumn_ = 1;
    // The last point goes to the middle of the screen, as on the machine.
    lastX_ = width() / 2;
    lastY_ = height / 2;
    drawColour_ = foreground();
}

// --- text

void Display::locateCursor(int row, int column) {
    cursorRow_ = std::clamp(row, 1, textRows);
    cursorColumn_ = std::clamp(column, 1, textColumns());
}

// Each byte is drawn as a glyph of the code page, control codes too; none of them moves the cursor
// in a special way.
void Display::printText(std::string_view text, bool lineEnd) {
    bool wrapped = false;
    for (const char c : text) {
        drawCell(cursorRow_, cursorColumn_, static_cast<unsigned char>(c));
        // Taken before the cursor moves. Filling the last column of the bottom row scrolls at
        // once, so the text just written ends up one row higher.
        wrapped = cursorColumn_ == textColumns();
        if (wrapped) {
            newLine();
        } else {
            ++cursorColumn_;
        }
    }
    // A text that has just filled its last column is already on the next row.
    if (lineEnd && !wrapped) newLine();
}

void Display::printNumber(double value, bool lineEnd) { printText(printedNumberText(value), lineEnd); }

// Paints the unlit pixels as well, so the new character wipes out what the cell showed.
void Display::drawCell(int row, int column, unsigned char byte) {
    const font::Glyph& glyph = font::glyph(byte);
    const int left = (column - 1) * font::cellSize;
    const int top = (row - 1) * font::cellSize;
    for (int y = 0; y < font::cellSize; ++y) {
        for (int x = 0; x < font::cellSize; ++x) {
            // The top bit is the leftmost pixel.
            const bool lit = (glyph[static_cast<std::size_t>(y)] & (0x80u >> x)) != 0;
            paint(left + x, top + y, lit ? foreground() : 0);
        }
    }
}

void Display::newLine() {
    cursorColumn_ = 1;
    if (cursorRow_ == textRows) {
        scrollUp();
    } else {
        ++cursorRow_;
    }
}

void Display::scrollUp() {
    const auto rowBytes = static_cast<std::ptrdiff_t>(width() * font::cellSize);
    // The ranges overlap; a forward copy is right here because the destination lies before the
    // source.
    std::copy(pixels_.begin() + rowBytes, pixels_.end(), pixels_.begin());
    std::fill(pixels_.end() - rowBytes, pixels_.end(), std::uint8_t{0});
    changedAll();
}

// The reverse of drawCell: rebuilds the glyph from the pixels and looks it up. A cell off the
// screen, or one with a pixel neither background nor foreground, such as cyan in mode 1, gives -1.
int Display::cellCharacter(int row, int column) const {
    if (row < 1 || row > textRows || column < 1 || column > textColumns()) return -1;
    font::Glyph picture{};
    for (int y = 0; y < font::cellSize; ++y) {
        for (int x = 0; x < font::cellSize; ++x) {
            const int colour = pixel((column - 1) * font::cellSize + x, (row - 1) * font::cellSize + y);
            if (colour == foreground()) {
                picture[static_cast<std::size_t>(y)] =
                    static_cast<std::uint8_t>(picture[static_cast<std::size_t>(y)] | (0x80u >> x));
            } else if (colour != 0) {
                return -1;
            }
        }
    }
    return font::characterOf(picture);
}

// --- points and lines

void Display::setPixel(double x, double y) { startPoint(x, y, foreground()); }

// The background colour also stays as the drawing colour, so macro lines that follow erase until
// setPixel or clearScreen changes it.
void Display::resetPixel(double x, double y) { startPoint(x, y, 0); }

void Display::startPoint(double x, double y, int colour) {
    lastX_ = toPixel(x);
    lastY_ = toPixel(y);
    drawColour_ = colour;
    paint(lastX_, lastY_, drawColour_);
}

// Runs moves of a letter, in either case, and an optional count, and returns how many there were.
// The digits must follow the letter directly: in "U 5" the 5 is an unknown command.
int Display::drawMacro(std::string_view commands) {
    // The three tables go by the same index: E is at 4, so it moves by (1, -1), up and to the
    // right.
    static constexpr std::string_view letters = "UDLREFGH";
    static constexpr int dxs[] = {0, 0, -1, 1, 1, 1, -1, -1};
    static constexpr int dys[] = {-1, 1, 0, 0, -1, 1, 1, -1};
    int lines = 0;
    std::size_t at = 0;
    while (at < commands.size()) {
        const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(commands[at++])));
        if (c == ';' || c == ' ') continue;
        const std::size_t move = letters.find(c);
        if (move == std::string_view::npos) {
            // The moves before the bad character are already drawn by now. `at` has moved past it,
            // which makes it the position counted from 1.
            throw std::invalid_argument("drawing macro: unknown command '" + readable(commands.substr(at - 1, 1)) +
                                        "' (character " + std::to_string(at) + ")");
        }
        int count = 0;
        bool counted = false;
        while (at < commands.size() && std::isdigit(static_cast<unsigned char>(commands[at]))) {
            count = std::min(countLimit, count * 10 + (commands[at++] - '0'));
            counted = true;
        }
        // No count means one step; a written 0 stays 0 and paints just the current point.
        drawMove(dxs[move], dys[move], counted ? count : 1);
        ++lines;
    }
    return lines;
}

// Paints the starting point as well as the steps: 3 to the right from x = 10 paints 10..13 and
// leaves the last point at 13.
void Display::drawMove(int dx, int dy, int count) {
    // Clipping the range of steps beforehand keeps a move of a million steps down to the few that
    // are on the screen.
    const auto [fromX, toX] = stepsInside(lastX_, dx, width(), count);
    const auto [fromY, toY] = stepsInside(lastY_, dy, height, count);
    for (long long k = std::max(fromX, fromY); k <= std::min(toX, toY); ++k) {
        paint(static_cast<int>(lastX_ + k * dx), static_cast<int>(lastY_ + k * dy), drawColour_);
    }
    const auto limit = static_cast<int>(coordinateLimit);
    // The last point moves by the full count even where nothing was painted, so a later move can
    // come back onto the screen. The clamp stops repeated moves from overflowing.
    lastX_ = std::clamp(lastX_ + count * dx, -limit, limit);
    lastY_ = std::clamp(lastY_ + count * dy, -limit, limit);
}

// --- fills

std::vector<int> Display::regionAround(int x, int y, int border) const {
    // Collects the indices of the 4-connected pixels bounded by the border colour. A start off the
    // screen or on the border gives an empty region.
    std::vector<int> region;
    if (x < 0 || x >= width() || y < 0 || y >= height || pixel(x, y) == border) return region;
    std::vector<bool> seen(pixels_.size(), false);
    const int w = width();
    const auto visit = [&](int px, int py) {
        const int index = py * w + px;
        if (seen[static_cast<std::size_t>(index)] || pixels_[static_cast<std::size_t>(index)] == border) return;
        seen[static_cast<std::size_t>(index)] = true;
        region.push_back(index);
    };
    visit(x, y);
    // The region is its own queue and grows during the loop, hence an index, which stays good when
    // the vector reallocates.
    for (std::size_t next = 0; next < region.size(); ++next) {
        const int px = region[next] % w;
        const int py = region[next] / w;
        // Without the edge tests, index - 1 at the left edge would be the last pixel of the row
        // above.
        if (px > 0) visit(px - 1, py);
        if (px < w - 1) visit(px + 1, py);
        if (py > 0) visit(px, py - 1);
        if (py < height - 1) visit(px, py + 1);
    }
    return region;
}

int Display::floodFill(double x, double y, int colour, int border) {
    // The region is complete before painting starts, so the fill colour cannot affect its extent.
    // The border is masked to compare with stored colours.
    const std::vector<int> region = regionAround(toPixel(x), toPixel(y), border & colourMask());
    for (const int index : region) paint(index % width(), index / width(), colour);
    return static_cast<int>(region.size());
}

int Display::floodFillTile(double x, double y, std::string_view tile) {
    if (tile.empty()) throw std::invalid_argument("a fill tile needs at least one byte");
    const std::vector<int> region = regionAround(toPixel(x), toPixel(y), foreground());
    const PixelPacking packing(mode_);
    for (const int index : region) {
        const int px = index % width();
        const int py = index / width();
        // The tile is tied to the screen's rows, not to the region, so neighbouring fills line up:
        // with 3 bytes, row 10 takes byte 1.
        const auto byte = static_cast<std::uint8_t>(tile[static_cast<std::size_t>(py) % tile.size()]);
        paint(px, py, packing.colourIn(byte, px));
    }
    return static_cast<int>(region.size());
}

// --- circles

void Display::drawCircle(double x, double y, double radius) {
    // The pixels of both modes are taller than wide: 5/6 and 5/12 of a pixel's
    // width make the same distance across and down.
    const double aspect = mode_ == 1 ? 5.0 / 6.0 : 5.0 / 12.0;
    const double r = std::abs(radius);
    const int cx = toPixel(x);
    const int cy = toPixel(y);
    // A radius of 60 gives semi-axes 60 and 50 in mode 1, 60 and 25 in mode 2.
    for (const auto& [dx, dy] : quarterEllipse(toPixel(r), toPixel(r * aspect))) plotQuadrants(cx, cy, dx, dy);
}

// On an axis two of the four points coincide, which does no harm because paint sets the colour
// rather than combining it.
void Display::plotQuadrants(int cx, int cy, int dx, int dy) {
    paint(cx + dx, cy + dy, foreground());
    paint(cx - dx, cy + dy, foreground());
    paint(cx + dx, cy - dy, foreground());
    paint(cx - dx, cy - dy, foreground());
}

// --- blocks and pixels

int Display::readPixel(double x, double y) const { return pixel(toPixel(x), toPixel(y)); }

// The corners may come in any order and both belong to the block. It is cut to the screen: (-5, 0)
// to (10, 3) gives 11 x 4 pixels.
BlockImage Display::captureBlock(double x1, double y1, double x2, double y2) const {
    const int left = std::max(0, std::min(toPixel(x1), toPixel(x2)));
    const int right = std::min(width() - 1, std::max(toPixel(x1), toPixel(x2)));
    const int top = std::max(0, std::min(toPixel(y1), toPixel(y2)));
    const int bottom = std::min(height - 1, std::max(toPixel(y1), toPixel(y2)));
    BlockImage image;
    if (left > right || top > bottom) return image;
    image.width = right - left + 1;
    image.height = bottom - top + 1;
    image.pixels.reserve(static_cast<std::size_t>(image.width * image.height));
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) image.pixels.push_back(pixel(x, y));
    }
    return image;
}

void Display::placeBlock(double x, double y, const BlockImage& image) {
    if (image.width < 0 || image.height < 0 ||
        image.pixels.size() != static_cast<std::size_t>(image.width * image.height)) {
        throw std::invalid_argument("a block image's pixels do not match its size");
    }
    const int left = toPixel(x);
    const int top = toPixel(y);
    for (int j = 0; j < image.height; ++j) {
        for (int i = 0; i < image.width; ++i) {
            const int colour = image.pixels[static_cast<std::size_t>(j * image.width + i)];
            // Combined by exclusive or, so placing the same block again restores what was there: 3
            // over 1 shows 2, and 3 over 2 shows 1.
            paint(left + i, top + j, pixel(left + i, top + j) ^ colour);
        }
    }
}

// Off the screen reads as background, which lets readPixel and placeBlock take any position.
std::uint8_t Display::pixel(int x, int y) const {
    if (x < 0 || x >= width() || y < 0 || y >= height) return 0;
    return pixels_[static_cast<std::size_t>(y * width() + x)];
}

// Unlike setPixel, leaves the last point and the drawing colour alone.
void Display::putPixel(int x, int y, std::uint8_t colour) { paint(x, y, colour); }

void Display::replacePixels(std::vector<std::uint8_t> pixels) {
    if (pixels.size() != pixels_.size()) {
        throw std::invalid_argument("a screen of " + std::to_string(pixels.size()) + " pixels, not " +
                                    std::to_string(pixels_.size()));
    }
    const std::uint8_t mask = colourMask();
    for (std::uint8_t& p : pixels) p &= mask;
    // Compared after masking, so a screen that would look the same is not counted as a change.
    if (pixels == pixels_) return;
    pixels_ = std::move(pixels);
    changedAll();
}

void Display::paint(int x, int y, int colour) {
    if (x < 0 || x >= width() || y < 0 || y >= height) return;
    std::uint8_t& p = pixels_[static_cast<std::size_t>(y * width() + x)];
    const auto masked = static_cast<std::uint8_t>(colour & colourMask());
    // Repainting a pixel in its own colour leaves the change count and the changed area untouched.
    if (p != masked) {
        p = masked;
        ++changes_;
        changed_.include(x, y);
    }
}

void Display::changedAll() {
    ++changes_;
    changed_.includeAll(width());
}

// Leaves a fresh, empty area behind, so each change is handed out once; the change count runs on.
ChangedArea Display::takeChangedArea() { return std::exchange(changed_, ChangedArea(height)); }

// The row as UTF-8, with # for a cell that matches no character. A row off the screen comes out as
// # throughout.
std::string shownRow(const Display& display, int row) {
    std::string text;
    for (int column = 1; column <= display.textColumns(); ++column) {
        const int character = display.cellCharacter(row, column);
        text += character < 0 ? std::string("#") : cp860ToUtf8(std::string(1, static_cast<char>(character)));
    }
    return text;
}

}  // namespace quatro
