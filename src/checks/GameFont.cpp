#include "checks/GameFont.h"

#include <QByteArray>
#include <QChar>
#include <QFont>
#include <QGuiApplication>
#include <QPointF>
#include <QRawFont>
#include <QString>
#include <cmath>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "checks/TextRules.h"

namespace vorla::checks {

namespace {

constexpr char32_t kPlaneSize = 0x10000;

}  // namespace

struct GameFont::Glyphs {
    QRawFont font;
    // The advance of every character of the Basic Multilingual Plane; negative: no glyph.
    std::vector<float> plane;
    // The characters beyond it, measured as they come (guarded: QRawFont is not for threads).
    std::mutex mutex;
    std::unordered_map<char32_t, float> beyond;
};

GameFont::GameFont(std::unique_ptr<Glyphs> glyphs, double pixelSize) : glyphs_(std::move(glyphs)), pixelSize_(pixelSize) {}

GameFont::~GameFont() = default;

std::shared_ptr<const GameFont> GameFont::FromBytes(const std::string& bytes, double pixelSize) {
    if (!FontsReadable() || bytes.empty() || !(pixelSize > 0)) return nullptr;
    auto glyphs = std::make_unique<Glyphs>();
    // Unhinted: the design's advances, the same on every platform.
    glyphs->font.loadFromData(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())), pixelSize,
                              QFont::PreferNoHinting);
    if (!glyphs->font.isValid()) return nullptr;
    std::vector<QChar> characters;
    std::vector<char32_t> codes;
    characters.reserve(kPlaneSize);
    codes.reserve(kPlaneSize);
    for (char32_t code = 0x20; code < kPlaneSize; ++code) {
        if (code >= 0xD800 && code <= 0xDFFF) continue;
        characters.emplace_back(static_cast<char16_t>(code));
        codes.push_back(code);
    }
    std::vector<quint32> indexes(characters.size());
    int count = static_cast<int>(indexes.size());
    if (!glyphs->font.glyphIndexesForChars(characters.data(), static_cast<int>(characters.size()), indexes.data(), &count) ||
        count != static_cast<int>(characters.size())) {
        return nullptr;
    }
    std::vector<quint32> present;
    std::vector<char32_t> presentCodes;
    for (std::size_t i = 0; i < indexes.size(); ++i) {
        if (indexes[i] == 0) continue;
        present.push_back(indexes[i]);
        presentCodes.push_back(codes[i]);
    }
    if (present.empty()) return nullptr;
    std::vector<QPointF> advances(present.size());
    if (!glyphs->font.advancesForGlyphIndexes(present.data(), advances.data(), static_cast<int>(present.size()))) {
        return nullptr;
    }
    glyphs->plane.assign(kPlaneSize, -1.0f);
    for (std::size_t i = 0; i < present.size(); ++i) {
        glyphs->plane[presentCodes[i]] = static_cast<float>(advances[i].x());
    }
    return std::shared_ptr<const GameFont>(new GameFont(std::move(glyphs), pixelSize));
}

double GameFont::Advance(char32_t character) const {
    if (character < kPlaneSize) return glyphs_->plane[character];
    const std::lock_guard lock(glyphs_->mutex);
    auto [found, added] = glyphs_->beyond.try_emplace(character, -1.0f);
    if (added) {
        const QString text = QString::fromUcs4(&character, 1);
        quint32 index = 0;
        int count = 1;
        if (glyphs_->font.glyphIndexesForChars(text.constData(), static_cast<int>(text.size()), &index, &count) &&
            count == 1 && index != 0) {
            QPointF advance;
            if (glyphs_->font.advancesForGlyphIndexes(&index, &advance, 1)) found->second = static_cast<float>(advance.x());
        }
    }
    return found->second;
}

bool GameFont::Has(char32_t character) const {
    return Advance(character) >= 0;
}

double GameFont::LineWidth(std::string_view line) const {
    double width = 0;
    for (std::size_t at = 0; at < line.size();) {
        const char32_t character = NextCharacter(line, at);
        if (character < 0x20) continue;
        const double advance = Advance(character);
        if (advance > 0) width += advance;
    }
    return width;
}

double GameFont::WidestLine(std::string_view text) const {
    double widest = 0;
    ForEachLine(text, [&](std::string_view line) { widest = std::max(widest, LineWidth(line)); });
    return widest;
}

long long GameFont::PixelWidth(std::string_view text) const {
    // Sums of fractional advances: a hair above a whole pixel is still that pixel.
    return static_cast<long long>(std::ceil(WidestLine(text) - 1e-6));
}

struct FontGraphics::Application {
    int argc;
    char* argv[4];
    QGuiApplication application;

    static char* Arguments(int index) {
        static char name[] = "vorla-strings";
        static char option[] = "-platform";
        static char platform[] = "offscreen";
        static char* const all[] = {name, option, platform};
        return all[index];
    }
    static int ArgumentCount() { return qEnvironmentVariableIsSet("QT_QPA_PLATFORM") ? 1 : 3; }

    Application() : argc(ArgumentCount()), argv{Arguments(0), Arguments(1), Arguments(2), nullptr}, application(argc, argv) {}
};

namespace {

// Qt's start tells of what a program that shows nothing does not need (a runtime folder
// for sessions): only its errors pass while the graphics start.
void QuietStart(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg) qt_message_output(type, context, message);
}

}  // namespace

FontGraphics::FontGraphics() {
    if (QCoreApplication::instance() != nullptr) return;
    const QtMessageHandler previous = qInstallMessageHandler(QuietStart);
    application_ = std::make_unique<Application>();
    qInstallMessageHandler(previous);
}

FontGraphics::~FontGraphics() = default;

bool FontsReadable() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

}  // namespace vorla::checks
