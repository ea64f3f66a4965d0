/*
 * Draws the tool bar pictures and the program's icon from shapes instead of image files. Each
 * drawing uses a fixed grid, 16 units wide for tools and 32 for the program, and the painter's
 * scale turns it into the pixels asked for. The icon functions collect several sizes of one
 * drawing in a QIcon, and a tool's drawing gives way to the desktop theme's icon where there is
 * one.
 */
#include "widgets/Icons.h"

#include <QPainter>
#include <QPainterPath>

namespace vorla {

namespace {

// A new ToolImage needs a case here and one in Draw; without them it has an empty theme name and a
// blank drawing.
const char* ThemeName(ToolImage image) {
    switch (image) {
        case ToolImage::OpenFolder: return "document-open";
        case ToolImage::Floppy: return "document-save";
        case ToolImage::QuestionMark: return "help-about";
        case ToolImage::RedCross: return "application-exit";
        case ToolImage::Binoculars: return "edit-find";
    }
    return "";
}

// Drawings on a 16 x 16 grid, scaled to the requested size.
void Draw(QPainter& p, ToolImage image) {
    p.setRenderHint(QPainter::Antialiasing);
    switch (image) {
        case ToolImage::OpenFolder: {
            p.setPen(QPen(QColor(0x8a, 0x6d, 0x0b), 0.8));
            p.setBrush(QColor(0xe8, 0xc5, 0x4a));
            p.drawRect(QRectF(1.5, 3.5, 11, 10));
            p.setBrush(QColor(0xfb, 0xe0, 0x7a));
            QPainterPath lid;
            // The front of the folder, slanted and painted over the back.
            lid.moveTo(3.5, 6.5);
            lid.lineTo(15, 6.5);
            lid.lineTo(12.5, 13.5);
            lid.lineTo(1.5, 13.5);
            lid.closeSubpath();
            p.drawPath(lid);
            break;
        }
        case ToolImage::Floppy:
            p.setPen(QPen(QColor(0x1f, 0x2a, 0x44), 0.8));
            p.setBrush(QColor(0x3b, 0x5b, 0x9a));
            p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 1, 1);
            p.setBrush(Qt::white);
            p.drawRect(QRectF(4, 1.5, 8, 5));
            p.setBrush(QColor(0xc8, 0xc8, 0xc8));
            p.drawRect(QRectF(4, 9.5, 8, 5));
            break;
        case ToolImage::QuestionMark: {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0x1e, 0x5f, 0xc8));
            p.drawEllipse(QRectF(1, 1, 14, 14));
            p.setPen(QPen(Qt::white, 1.9, Qt::SolidLine, Qt::RoundCap));
            p.setBrush(Qt::NoBrush);
            QPainterPath hook;
            hook.moveTo(5.6, 6);
            hook.cubicTo(5.6, 3.2, 10.4, 3.2, 10.4, 6);
            // The second curve swings back to x = 8, above the dot.
            hook.cubicTo(10.4, 7.6, 8, 7.8, 8, 9.6);
            p.drawPath(hook);
            // The round cap makes this point a dot as wide as the pen.
            p.drawPoint(QPointF(8, 12.2));
            break;
        }
        case ToolImage::RedCross:
            p.setPen(QPen(QColor(0xd0, 0x1e, 0x1e), 3, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
            p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
            break;
        case ToolImage::Binoculars:
            p.setPen(QPen(QColor(0x20, 0x20, 0x20), 0.8));
            p.setBrush(QColor(0x44, 0x44, 0x44));
            p.drawRect(QRectF(4, 2.5, 2.5, 5));
            p.drawRect(QRectF(9.5, 2.5, 2.5, 5));
            p.drawRect(QRectF(6.5, 5, 3, 3));
            // The lenses come last because they overlap the tubes, which reach down to 7.5 while
            // the lenses begin at 7.
            p.setBrush(QColor(0x9c, 0xc8, 0xf0));
            p.drawEllipse(QRectF(1, 7, 6.5, 6.5));
            p.drawEllipse(QRectF(8.5, 7, 6.5, 6.5));
            break;
    }
}

}  // namespace

QImage DrawToolImage(ToolImage image, int size) {
    QImage picture(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is cleared before painting.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    // Division by 16.0 keeps the fraction: size 24 scales by 1.5, where whole numbers would give
    // 1.
    painter.scale(size / 16.0, size / 16.0);
    Draw(painter, image);
    return picture;
}

QIcon ToolIcon(ToolImage image) {
    QIcon drawn;
    for (const int size : {16, 24, 32}) drawn.addPixmap(QPixmap::fromImage(DrawToolImage(image, size)));
    return QIcon::fromTheme(QString::fromLatin1(ThemeName(image)), drawn);
}

QImage DrawApplicationIcon(int size) {
    QImage picture(size, size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 32.0, size / 32.0);
    // A sheet of lines with a pencil: a string table being edited.
    p.setPen(QPen(QColor(0x33, 0x44, 0x66), 1));
    p.setBrush(QColor(0xf7, 0xf7, 0xf2));
    p.drawRoundedRect(QRectF(3.5, 2.5, 21, 27), 2, 2);
    p.setPen(QPen(QColor(0x3b, 0x5b, 0x9a), 2, Qt::SolidLine, Qt::RoundCap));
    for (int line = 0; line < 5; ++line) {
        // The lines stand at 8, 12.5, 17, 21.5 and 26, within the sheet, which ends at 29.5.
        const qreal y = 8 + line * 4.5;
        p.drawLine(QPointF(7, y), QPointF(9, y));
        p.drawLine(QPointF(11.5, y), QPointF(line % 2 == 0 ? 21 : 18, y));
    }
    p.setPen(QPen(QColor(0x7a, 0x4a, 0x10), 1));
    p.setBrush(QColor(0xf2, 0xb1, 0x34));
    QPainterPath pencil;
    // The outline starts at the blunt end and has its tip at (16, 28); painted last, it covers
    // part of the bottom line.
    pencil.moveTo(29, 13);
    pencil.lineTo(31, 15);
    pencil.lineTo(19, 27);
    pencil.lineTo(16, 28);
    pencil.lineTo(17, 25);
    pencil.closeSubpath();
    p.drawPath(pencil);
    return picture;
}

QIcon ApplicationIcon() {
    QIcon icon;
    for (const int size : {16, 32, 48, 64}) icon.addPixmap(QPixmap::fromImage(DrawApplicationIcon(size)));
    return icon;
}

}  // namespace vorla
