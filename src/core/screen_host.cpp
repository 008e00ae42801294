#include "core/screen_host.h"

#include "core/BASEFRM.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QPainter>
#include <QPalette>
#include <QScreen>
#include <qpa/qplatformscreen.h>
// Qt's scale for dense displays, set from the program: every window is then laid out,
// drawn and given the mouse in the design's own pixels, and fonts are rendered at the
// scaled size. Qt offers no public call for a factor found at run time (QT_SCALE_FACTOR
// must be set before the application exists, when the display's size is not known).
#include <QtGui/private/qhighdpiscaling_p.h>
// The alias lookup QFontDatabase::hasFamily makes, for the name of the family it finds.
#include <QtGui/private/qfontdatabase_p.h>

#include <algorithm>
#include <cmath>

DesignPlacement designPlacement(QSize display, bool scaled)
{
    DesignPlacement placement;
    if (scaled && !display.isEmpty()) {
        placement.scale =
            std::min(double(display.width()) / kCanvasWidth, double(display.height()) / kCanvasHeight);
    }
    const auto centred = [&](int room, int length) {
        return std::max(0, static_cast<int>(std::lround((room - length * placement.scale) / 2)));
    };
    placement.offset = {centred(display.width(), kCanvasWidth), centred(display.height(), kCanvasHeight)};
    return placement;
}

DisplayScaling displayScaling(QSize pixels, double systemRatio, bool scaled)
{
    const double scale = designPlacement(pixels, scaled).scale;
    return {scale, std::max(scale, 1.0) / systemRatio, std::min(scale, 1.0)};
}

WindowMode windowModeFromEnvironment()
{
    if (qEnvironmentVariableIntValue("RANVEX_WINDOWED") != 0)
        return WindowMode::Windowed;
    if (qEnvironmentVariableIntValue("RANVEX_UNSCALED") != 0)
        return WindowMode::FullScreenUnscaled;
    return WindowMode::FullScreen;
}

Screen::Screen(QWidget *parent) : QWidget(parent)
{
    setFixedSize(kCanvasWidth, kCanvasHeight);
    setAutoFillBackground(true);
    setFont(screenFont(9));
    QApplication::instance()->installEventFilter(this);
}

bool Screen::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    // A key a control ignores travels on to its parents; preview it only once, at the
    // widget it was first delivered to. Through a graphics view (a design drawn smaller
    // than its size) the view holds the keyboard and hands each key on to the control
    // that has the focus on the canvas.
    auto *widget = static_cast<QWidget *>(watched);
    QWidget *receiver =
        window()->graphicsProxyWidget() ? window()->focusWidget() : QApplication::focusWidget();
    if (!receiver)
        receiver = this;
    if (widget != receiver || (widget != this && !isAncestorOf(widget)))
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (previewKey(key))
        return true;
    // As on Windows, Enter presses the focused button (Space already does); the keypad's
    // Enter as well.
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (enter && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (auto *button = qobject_cast<QAbstractButton *>(widget); button && button->isEnabled()) {
            button->click();
            return true;
        }
    }
    return false;
}

ScreenHost &ScreenHost::instance()
{
    static ScreenHost *host = new ScreenHost;
    return *host;
}

namespace
{
const QString kProgramCaption = QStringLiteral("Ranvex");
}

ScreenHost::ScreenHost()
{
    setWindowTitle(kProgramCaption);
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(kCanvasWidth, kCanvasHeight);
}

void ScreenHost::start(WindowMode mode)
{
    if (mode == WindowMode::Windowed) {
        resize(kCanvasWidth, kCanvasHeight);
        QWidget::show();
        return;
    }
    QScreen *display = QGuiApplication::primaryScreen();
    if (!m_scaleSet) {
        m_scaleSet = true;
        // Scaled for the display's own pixels: with Windows' display scaling Qt reports
        // fewer, larger pixels, and the design scaled to those would come out too large
        // or, shrunk, blurred. Qt draws every window of the program at the scale, text at
        // its scaled size. Qt's painters know no scale below 1, so on a smaller display
        // the screens are drawn through a graphics view that shrinks them; message boxes,
        // windows of their own, then keep their own size. (The platform's own screen, on
        // Windows and X11, counts in the display's pixels.)
        const DisplayScaling scaling =
            displayScaling(display->handle()->geometry().size(), display->devicePixelRatio(),
                           mode == WindowMode::FullScreen);
        m_scale = scaling.scale;
        QHighDpiScaling::setGlobalFactor(scaling.qtFactor);
        if (scaling.shrink < 1)
            shrink(scaling.shrink);
    }
    // Without a window manager (a kiosk session) no one but the program itself gives
    // the window the display's size.
    setGeometry(display->geometry());
    showFullScreen();
}

void ScreenHost::shrink(double scale)
{
    m_view = new QGraphicsView(this);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setScene(new QGraphicsScene(m_view));
    m_canvas = new QWidget;
    m_canvas->setFixedSize(kCanvasWidth, kCanvasHeight);
    m_view->scene()->addWidget(m_canvas);
    m_view->setSceneRect(0, 0, kCanvasWidth, kCanvasHeight);
    m_view->setTransform(QTransform::fromScale(scale, scale));
    m_view->setGeometry(rect());
}

void ScreenHost::place(QWidget *widget) const
{
    // In the window's own pixels the design has its own size: the scale, where there is
    // one, is the whole window's.
    widget->move(designPlacement(m_canvas->size(), false).offset);
}

bool ScreenHost::holds(const QWidget *widget) const
{
    return m_canvas->isAncestorOf(widget);
}

QRect ScreenHost::onDisplay(const QWidget *widget) const
{
    const QRect onCanvas(widget->mapTo(m_canvas, QPoint(0, 0)), widget->size());
    if (m_view)
        return m_view->viewportTransform().mapRect(QRectF(onCanvas)).toRect();
    return QRectF(QPointF(onCanvas.topLeft()) * m_scale, QSizeF(onCanvas.size()) * m_scale).toRect();
}

void ScreenHost::updateBands()
{
    // The bands around the canvas in the background colour of what is in front.
    const QWidget *front = backdropShown() ? m_backdrop.data() : m_current.data();
    const QColor colour = front ? front->palette().color(QPalette::Window) : QColor(Qt::black);
    if (m_view)
        m_view->setBackgroundBrush(colour);
    m_bandColour = colour;
    update();
}

void ScreenHost::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), m_bandColour);
}

bool ScreenHost::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::PaletteChange && watched == m_current)
        updateBands();
    return QWidget::eventFilter(watched, event);
}

void ScreenHost::show(Screen *next)
{
    Screen *previous = m_current;
    m_current = next;
    // The taskbar names the form on screen, as each form was its own window; the splash
    // screen has no caption of its own.
    setWindowTitle(next->windowTitle().isEmpty() ? kProgramCaption : next->windowTitle());
    next->setParent(m_canvas);
    place(next);
    next->installEventFilter(this);
    next->show();
    updateBands();
    if (m_backdrop)
        m_backdrop->raise();
    next->setFocus();
    if (previous && previous != next) {
        previous->hide();
        previous->deleteLater();
    }
    next->activate();
}

void ScreenHost::showBackdrop()
{
    if (!m_backdrop) {
        m_backdrop = new BASEFRM(m_canvas);
        place(m_backdrop);
    }
    m_backdrop->show();
    m_backdrop->raise();
    updateBands();
}

void ScreenHost::closeBackdrop()
{
    if (m_backdrop)
        m_backdrop->deleteLater();
    m_backdrop = nullptr;
    updateBands();
}

bool ScreenHost::backdropShown() const
{
    return m_backdrop && m_backdrop->isVisible();
}

void ScreenHost::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_view)
        m_view->setGeometry(rect());
    if (m_current)
        place(m_current);
    if (m_backdrop)
        place(m_backdrop);
}

FontCatalogue systemFonts()
{
    return {QFontDatabase::families(), &QFontDatabasePrivate::resolveFontFamilyAlias,
            [](const QString &family) { return keepsColumns(QFont(family)); }};
}

bool keepsColumns(const QFont &font)
{
    QFont probe = font;
    // Large enough that rounding to whole pixels cannot hide a difference of a few per cent.
    probe.setPixelSize(40);
    const QFontMetricsF metrics(probe);
    const qreal cell = metrics.horizontalAdvance(QStringLiteral("0"));
    const auto take = [&](const QString &characters, int cells) {
        return std::all_of(characters.begin(), characters.end(), [&](QChar c) {
            return std::abs(metrics.horizontalAdvance(QString(c)) - cells * cell) < 0.5;
        });
    };
    // The characters of the lists: digits, names in kana and kanji padded with
    // full-width spaces, half-width kana of the captions.
    return cell > 0 && take(QStringLiteral(" 0:.iWｱﾞ"), 1) && take(QStringLiteral("０あア漢　●"), 2);
}

namespace
{
// The first candidate the catalogue lists, under its own name or as an alias, that fits;
// the last candidate when none does, for Qt to find the nearest font to.
QString chooseFamily(const QStringList &candidates, const FontCatalogue &fonts,
                     const std::function<bool(const QString &)> &fits)
{
    for (const QString &candidate : candidates) {
        for (const QString &name : {candidate, fonts.resolveAlias(candidate)}) {
            const auto listed =
                std::find_if(fonts.families.begin(), fonts.families.end(), [&](const QString &family) {
                    return family.compare(name, Qt::CaseInsensitive) == 0;
                });
            if (listed != fonts.families.end() && fits(*listed))
                return *listed;
        }
    }
    return candidates.last();
}
} // namespace

QString screenFontFamily(const FontCatalogue &fonts)
{
    return chooseFamily({QStringLiteral("MS UI Gothic"), QStringLiteral("Noto Sans CJK JP")}, fonts,
                        [](const QString &) { return true; });
}

QString listFontFamily(const FontCatalogue &fonts)
{
    // Under their English names: a Japanese Windows knows them as aliases.
    return chooseFamily({QStringLiteral("MS Gothic"), QStringLiteral("BIZ UDGothic"),
                         QStringLiteral("Noto Sans Mono CJK JP")},
                        fonts, fonts.keepsColumns);
}

QFont screenFont(int pointSize, bool bold)
{
    static const QString family = screenFontFamily(systemFonts());
    QFont font(family, pointSize);
    font.setBold(bold);
    return font;
}

QFont fixedPitchFont(int pointSize)
{
    static const QString family = listFontFamily(systemFonts());
    QFont font(family, pointSize);
    font.setStyleHint(QFont::TypeWriter);
    return font;
}
