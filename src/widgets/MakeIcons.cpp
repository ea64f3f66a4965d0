// Writes the program's icon as PNG files of the given sizes, for installing:
//   vorla_make_icons FOLDER 16 32 48
#include <QDir>
#include <QImage>
#include <QString>

#include <cstdio>
#include <cstdlib>

#include "widgets/Icons.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: vorla_make_icons FOLDER SIZE...\n", stderr);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    for (int i = 2; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        const QString path = folder.filePath(QStringLiteral("vorla-text-editor-%1.png").arg(size));
        if (size <= 0 || !vorla::DrawApplicationIcon(size).save(path)) {
            std::fprintf(stderr, "vorla_make_icons: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
