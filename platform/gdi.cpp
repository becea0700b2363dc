/*
 * Implements GDI-style pens, brushes and drawing on Qt. Pens and brushes live in a shared table
 * from gdi_objects.h, reached by handle through gdiEntry. A DeviceContext keeps the selected pen
 * and brush, the current position and the text and background settings. Each drawing call opens a
 * QPainter on dc.image() for that call only and adds one to dc.drawingCalls. Rectangles first
 * tries to write one-pixel outlines straight into the image and falls back to the painter.
 */
#include "gdi.h"

#include "gdi_objects.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstring>
#include <vector>

namespace platform {
namespace {

// FillRect reads handles 1 through this value as a system colour index plus one, rather than
// looking them up as brushes.
constexpr GdiObject kLastSystemColourBrush = 31;

// Any other style, PS_SOLID included, gives a solid line.
Qt::PenStyle qtPenStyle(int style) {
    switch (style) {
    case PS_DASH: return Qt::DashLine;
    case PS_DOT: return Qt::DotLine;
    case PS_DASHDOT: return Qt::DashDotLine;
    case PS_DASHDOTDOT: return Qt::DashDotDotLine;
    case PS_NULL: return Qt::NoPen;
    default: return Qt::SolidLine;
    }
}

// When the selected handle is missing or is not a pen, for example after DeleteObject, drawing
// uses a cosmetic one-pixel black pen.
QPen penOf(const DeviceContext& dc) {
    const auto e = gdiEntry(dc.pen);
    return e && e->kind == GdiKind::Pen ? e->pen : QPen(Qt::black, 0);
}

// An unknown or non-brush handle gives no fill, so Rectangle and Ellipse then draw only the
// outline.
QBrush brushOf(GdiObject brush) {
    const auto e = gdiEntry(brush);
    return e && e->kind == GdiKind::Brush ? e->brush : QBrush(Qt::NoBrush);
}

// Brushes given as a system colour index + 1.
QColor systemColour(int index) {
    // index is FillRect's brush minus one. Any index not listed here, such as 15, gets the
    // button-face grey.
    switch (index) {
    case 0: return QColor(200, 200, 200);  // scroll bar
    case 5: return QColor(255, 255, 255);  // window
    case 8: return QColor(0, 0, 0);        // window text
    default: return QColor(240, 240, 240);  // button face
    }
}

// One painter per call: the buffer is the engine's between calls.
class DcPainter {
public:
    // Antialiasing is off so edges land on whole pixels. The pen and brush are read once, when the
    // painter is made.
    explicit DcPainter(DeviceContext& dc) : painter_(&dc.image()) {
        ++dc.drawingCalls;
        painter_.setRenderHint(QPainter::Antialiasing, false);
        painter_.setPen(penOf(dc));
        painter_.setBrush(brushOf(dc.brush));
    }
    QPainter* operator->() { return &painter_; }

private:
    QPainter painter_;
};

// GDI leaves the right and bottom edge out; a QPainter outline covers the
// rectangle's width plus one.
QRectF outlineRect(int left, int top, int right, int bottom) {
    // Example: left 10, right 20 gives width 9, and the one-pixel outline then covers x 10 to 19,
    // leaving 20 out.
    return QRectF(left, top, right - left - 1, bottom - top - 1);
}

}  // namespace

// Widths 0 and 1 both become Qt's cosmetic width 0, one pixel wide at any scale. Wider pens get
// round ends and joins.
GdiObject CreatePen(int style, int width, int32_t colour) {
    QPen pen(toQColor(colour));
    pen.setStyle(qtPenStyle(style));
    if (width > 1) {
        pen.setWidth(width);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
    } else {
        pen.setWidth(0);
    }
    // The new handle stays in the shared table until DeleteObject removes it.
    return addGdiEntry(GdiEntry{GdiKind::Pen, pen, {}});
}

GdiObject CreateSolidBrush(int32_t colour) {
    return addGdiEntry(GdiEntry{GdiKind::Brush, {}, QBrush(toQColor(colour))});
}

GdiObject SelectObject(DeviceContext& dc, GdiObject object) {
    const auto e = gdiEntry(object);
    if (!e) return 0;
    // The entry's kind picks the slot, so selecting a brush never changes the pen. An unknown
    // handle has already returned 0 and leaves both slots as they were.
    GdiObject& slot = e->kind == GdiKind::Pen ? dc.pen : dc.brush;
    const GdiObject previous = slot;
    slot = object;
    return previous;
}

bool DeleteObject(GdiObject object) { return removeGdiEntry(object); }

std::optional<int32_t> PlainPenColour(GdiObject pen) {
    // CreatePen(PS_SOLID, 1, c) passes, since width 1 is stored as 0 and the default cap is
    // square. A width of 3 or a PS_DASH style gives nothing.
    const auto e = gdiEntry(pen);
    // A thinner pen blends, and flat caps leave the ends' half pixels out.
    if (!e || e->kind != GdiKind::Pen || e->pen.style() != Qt::SolidLine ||
        (e->pen.widthF() != 0 && e->pen.widthF() != 1) || e->pen.capStyle() == Qt::FlatCap ||
        e->pen.brush().style() != Qt::SolidPattern || e->pen.color().alpha() != 255)
        return std::nullopt;
    return fromQColor(e->pen.color());
}

// Draws nothing; it only sets where the next LineTo starts.
bool MoveToEx(DeviceContext& dc, int x, int y, PixelPoint* previous) {
    if (previous) *previous = dc.position;
    dc.position = {x, y};
    return true;
}

bool LineTo(DeviceContext& dc, int x, int y) {
    {
        // The painter is in its own block so it ends before the call returns. LineTo then leaves
        // the position at its end point, so calls in a row chain into one path.
        DcPainter p(dc);
        p->drawLine(dc.position.x, dc.position.y, x, y);
    }
    dc.position = {x, y};
    return true;
}

bool PolyPolyline(DeviceContext& dc, const PixelPoint* points, const uint32_t* counts, int polylines) {
    // A negative polyline count is refused.
    if (!points || !counts || polylines < 0) return false;
    DcPainter p(dc);
    // One-pixel lines go to the painter as one list of segments: a long
    // polyline costs it several times more than the same segments apart.
    if (penOf(dc).width() <= 1) {
        std::vector<QLine> segments;
        std::size_t total = 0;
        // A polyline of n points gives n - 1 segments: counts {3, 1, 2} give 2 + 0 + 1 = 3.
        for (int i = 0; i < polylines; ++i) total += counts[i] > 0 ? counts[i] - 1 : 0;
        segments.reserve(total);
        for (int i = 0; i < polylines; ++i) {
            for (uint32_t k = 1; k < counts[i]; ++k)
                segments.emplace_back(points[k - 1].x, points[k - 1].y, points[k].x, points[k].y);
            // points moves past every point of polyline i, so a one-point polyline still uses up
            // its point.
            points += counts[i];
        }
        p->drawLines(segments.data(), static_cast<int>(segments.size()));
        return true;
    }
    // Wider pens draw each polyline whole, so its corners get the pen's round join instead of two
    // separate segment ends.
    std::vector<QPoint> line;
    for (int i = 0; i < polylines; ++i) {
        line.clear();
        for (uint32_t k = 0; k < counts[i]; ++k, ++points) line.emplace_back(points->x, points->y);
        // Polylines of fewer than two points draw nothing.
        if (line.size() >= 2) p->drawPolyline(line.data(), static_cast<int>(line.size()));
    }
    return true;
}

bool Rectangle(DeviceContext& dc, int left, int top, int right, int bottom) {
    DcPainter p(dc);
    p->drawRect(outlineRect(left, top, right, bottom));
    return true;
}

bool Ellipse(DeviceContext& dc, int left, int top, int right, int bottom) {
    DcPainter p(dc);
    p->drawEllipse(outlineRect(left, top, right, bottom));
    return true;
}

bool TextOutA(DeviceContext& dc, int x, int y, const std::string& text) {
    // This call counts itself because it opens its own painter instead of DcPainter. It ignores
    // the selected pen and brush and uses the application font.
    ++dc.drawingCalls;
    const QString s = QString::fromStdString(text);
    QPainter p(&dc.image());
    p.setFont(QGuiApplication::font());
    const QFontMetrics metrics(p.font());
    // In OPAQUE mode the box of the text's advance width by the font height is filled with
    // backColour before the text is drawn. Baseline example: an ascent of 12 puts the baseline at
    // y + 12.
    if (dc.backMode == OPAQUE)
        p.fillRect(QRect(x, y, metrics.horizontalAdvance(s), metrics.height()), toQColor(dc.backColour));
    p.setPen(toQColor(dc.textColour));
    p.drawText(QPoint(x, y + metrics.ascent()), s);
    return true;
}

int32_t SetTextColor(DeviceContext& dc, int32_t colour) {
    const int32_t previous = dc.textColour;
    dc.textColour = colour;
    return previous;
}

int32_t SetBkColor(DeviceContext& dc, int32_t colour) {
    const int32_t previous = dc.backColour;
    dc.backColour = colour;
    return previous;
}

int SetBkMode(DeviceContext& dc, int mode) {
    // Any other mode returns 0 and leaves the current mode as it was.
    if (mode != TRANSPARENT && mode != OPAQUE) return 0;
    const int previous = dc.backMode;
    dc.backMode = mode;
    return previous;
}

bool FillRect(DeviceContext& dc, int left, int top, int right, int bottom, GdiObject brush) {
    ++dc.drawingCalls;
    const QBrush b = brush >= 1 && brush <= kLastSystemColourBrush ? QBrush(systemColour(brush - 1))
                                                                   : brushOf(brush);
    // This fails only for a handle that is outside 1 through 31 and is not in the table.
    if (b.style() == Qt::NoBrush && !gdiEntry(brush)) return false;
    QPainter p(&dc.image());
    // A width of right - left covers left through right - 1, leaving the right and bottom edges
    // out as GDI does.
    p.fillRect(QRect(left, top, right - left, bottom - top), b);
    return true;
}

bool StretchBlt(DeviceContext& dst, int x, int y, int width, int height, const DeviceContext& src,
                int srcX, int srcY, int srcWidth, int srcHeight) {
    // Copy first: source and destination may be the same buffer.
    ++dst.drawingCalls;
    const QImage part = src.image().copy(srcX, srcY, srcWidth, srcHeight);
    QPainter p(&dst.image());
    // Source mode makes copied pixels, alpha included, replace the destination's instead of
    // blending with them. A 10 by 10 part drawn into 20 by 20 is scaled to double size.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(QRect(x, y, width, height), part);
    return true;
}

int32_t GetPixel(const DeviceContext& dc, int x, int y) {
    // Coordinates outside the image never reach pixelColor.
    if (x < 0 || y < 0 || x >= dc.width() || y >= dc.height()) return CLR_INVALID;
    return fromQColor(dc.image().pixelColor(x, y));
}

namespace {

// The word a colour takes in a 32-bit image of this format.
uint32_t wordOf(const QImage& image, const QColor& colour) {
    // A one-pixel image of the same format lets Qt encode the colour, so the word matches that
    // format's channel order and any premultiplication.
    QImage one(1, 1, image.format());
    one.setPixelColor(0, 0, colour);
    uint32_t word = 0;
    // Takes the first four bytes; writeOutlines only calls this for 32-bit images.
    std::memcpy(&word, one.constBits(), sizeof word);
    return word;
}

// One-pixel outlines without fill written straight into a 32-bit image: many
// small squares through the painter cost a rasteriser set-up each.
bool writeOutlines(DeviceContext& dc, const int32_t* ltrb, int count) {
    QImage& image = dc.image();
    const QPen pen = penOf(dc);
    // The fast path runs only for a 32-bit image, a solid pen at most one pixel wide and no brush.
    // Otherwise it returns false and Rectangles draws with the painter. A single rectangle under
    // two pixels on a side also sends the whole batch to the painter.
    if (image.depth() != 32 || pen.style() != Qt::SolidLine || pen.width() > 1 ||
        brushOf(dc.brush).style() != Qt::NoBrush)
        return false;
    // Rectangles of less than two pixels a side are the painter's to draw.
    for (int i = 0; i < count; ++i)
        if (ltrb[4 * i + 2] - ltrb[4 * i] < 2 || ltrb[4 * i + 3] - ltrb[4 * i + 1] < 2) return false;
    const uint32_t word = wordOf(image, pen.color());
    const int w = image.width(), h = image.height();
    // span clips x to the image and skips rows outside it, so rectangles partly off the image are
    // cut at its edges. When x0 > x1 after clipping, nothing is written.
    auto span = [&](int y, int x0, int x1) {
        if (y < 0 || y >= h) return;
        x0 = std::max(x0, 0), x1 = std::min(x1, w - 1);
        auto* line = reinterpret_cast<uint32_t*>(image.scanLine(y));
        for (int x = x0; x <= x1; ++x) line[x] = word;
    };
    for (int i = 0; i < count; ++i, ltrb += 4) {
        // Subtracting one turns the edges that are left out into the last pixels drawn. (10, 10,
        // 20, 15) gives rows 10 and 14 across x 10 to 19, and columns 10 and 19 on rows 11 to 13.
        const int left = ltrb[0], top = ltrb[1], right = ltrb[2] - 1, bottom = ltrb[3] - 1;
        span(top, left, right);
        span(bottom, left, right);
        // Only the inner rows get side pixels, so no corner is written twice.
        for (int y = top + 1; y < bottom; ++y) {
            span(y, left, left);
            span(y, right, right);
        }
    }
    return true;
}

}  // namespace

bool Rectangles(DeviceContext& dc, const int32_t* ltrb, int count) {
    if (!ltrb || count < 0) return false;
    if (writeOutlines(dc, ltrb, count)) {
        // The fast path counts the whole batch as one drawing call; the painter path counts one
        // through DcPainter.
        ++dc.drawingCalls;
        return true;
    }
    std::vector<QRectF> rects;
    rects.reserve(static_cast<std::size_t>(count));
    // ltrb moves four values per rectangle, and all rectangles are built before the painter opens.
    for (int i = 0; i < count; ++i, ltrb += 4) rects.push_back(outlineRect(ltrb[0], ltrb[1], ltrb[2], ltrb[3]));
    DcPainter p(dc);
    p->drawRects(rects.data(), count);
    return true;
}

}  // namespace platform
