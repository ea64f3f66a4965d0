// Writes the program's icon for installing:
//   vorla_make_icons FOLDER 16 32 48          PNG files vorla-text-editor-SIZE.png
//   vorla_make_icons --ico FILE 16 32 48 256  one Windows icon file with every size
#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "widgets/Icons.h"

namespace {

void AppendLittleEndian(QByteArray& bytes, unsigned value, int size) {
    // The lowest byte goes first: 256 in two bytes becomes 00 01. Bits beyond `size` bytes are
    // dropped.
    for (int i = 0; i < size; ++i) bytes.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// An .ico file whose images are PNG data, as Windows reads them since Vista: a header, one
// directory entry per image, the images.
QByteArray IconFile(const std::vector<int>& sizes) {
    std::vector<QByteArray> images;
    for (const int size : sizes) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        // The format must be named, since a buffer has no file name to take it from.
        vorla::DrawApplicationIcon(size).save(&buffer, "PNG");
        images.push_back(png);
    }
    QByteArray file;
    AppendLittleEndian(file, 0, 2);  // reserved
    AppendLittleEndian(file, 1, 2);  // an icon
    AppendLittleEndian(file, static_cast<unsigned>(sizes.size()), 2);
    // The images begin after the 6-byte header and the 16-byte entries: at 54 for three sizes.
    // Each further offset adds the length of the image before it.
    unsigned offset = 6 + 16 * static_cast<unsigned>(sizes.size());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const unsigned side = sizes[i] >= 256 ? 0 : static_cast<unsigned>(sizes[i]);  // 0 means 256
        AppendLittleEndian(file, side, 1);
        AppendLittleEndian(file, side, 1);
        AppendLittleEndian(file, 0, 1);   // no palette
        AppendLittleEndian(file, 0, 1);   // reserved
        AppendLittleEndian(file, 1, 2);   // colour planes
        AppendLittleEndian(file, 32, 2);  // bits per pixel
        AppendLittleEndian(file, static_cast<unsigned>(images[i].size()), 4);
        AppendLittleEndian(file, offset, 4);
        offset += static_cast<unsigned>(images[i].size());
    }
    // Must keep the order of the entries, because their offsets were summed in it.
    for (const QByteArray& image : images) file.append(image);
    return file;
}

}  // namespace

int main(int argc, char** argv) {
    const bool ico = argc > 1 && std::strcmp(argv[1], "--ico") == 0;
    // Index of the target argument; at least one size has to follow it.
    const int first = ico ? 2 : 1;
    if (argc < first + 2) {
        std::fputs("usage: vorla_make_icons FOLDER SIZE...\n       vorla_make_icons --ico FILE SIZE...\n", stderr);
        return 2;
    }
    std::vector<int> sizes;
    for (int i = first + 1; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        // atoi gives 0 for text that does not start with a number, so that is refused here too.
        // All sizes are checked before anything is written.
        if (size <= 0 || size > 256) {
            std::fprintf(stderr, "vorla_make_icons: not a size: %s\n", argv[i]);
            return 2;
        }
        sizes.push_back(size);
    }
    const QString target = QString::fromLocal8Bit(argv[first]);
    if (ico) {
        QFile file(target);
        // The contents are complete before the target is opened, which empties an existing file.
        const QByteArray bytes = IconFile(sizes);
        // QFile buffers its writes, so a full disk may show only at the flush.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush()) {
            std::fprintf(stderr, "vorla_make_icons: cannot write %s\n", qPrintable(target));
            return 1;
        }
        return 0;
    }
    const QDir folder(target);
    for (const int size : sizes) {
        const QString path = folder.filePath(QStringLiteral("vorla-text-editor-%1.png").arg(size));
        // The format follows from the .png ending. The first failure ends the run, and pictures
        // already written stay.
        if (!vorla::DrawApplicationIcon(size).save(path)) {
            std::fprintf(stderr, "vorla_make_icons: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
