#include "SvgPicture.h"

#include <QPainter>
#include <map>
#include <memory>

#ifdef TRENOV5X_SVG_AS_PNG
#include <QImage>
#else
#include <QSvgRenderer>
#endif

namespace ui {

#ifdef TRENOV5X_SVG_AS_PNG
// Where Qt has no SVG module (the Windows build), the resource under the
// SVG's name is a PNG drawn at three times the picture's size.
struct SvgPicture::Drawing
{
    static constexpr qreal kScale = 3;
    explicit Drawing(const QString &resource) : image(resource, "PNG") {}
    bool isValid() const { return !image.isNull(); }
    QSizeF defaultSize() const { return QSizeF(image.size()) / kScale; }
    void render(QPainter *painter, const QRectF &target) const
    {
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawImage(target, image);
    }
    QImage image;
};
#else
struct SvgPicture::Drawing
{
    explicit Drawing(const QString &resource) : renderer(resource) {}
    bool isValid() const { return renderer.isValid(); }
    QSizeF defaultSize() const { return renderer.defaultSize(); }
    void render(QPainter *painter, const QRectF &target) const { renderer.render(painter, target); }
    mutable QSvgRenderer renderer; // drawing changes nothing a reader sees
};
#endif

namespace {

// The parsed pictures of the resources shown so far; they live as long as
// the program, as the resources do.
template <typename Drawing> const Drawing *drawingFor(const QString &resource)
{
    static std::map<QString, std::unique_ptr<Drawing>> drawings;
    std::unique_ptr<Drawing> &drawing = drawings[resource];
    if (!drawing)
        drawing = std::make_unique<Drawing>(resource);
    return drawing.get();
}

} // namespace

SvgPicture::SvgPicture(const QString &objectName, const QString &resource, QSize size, QWidget *parent)
    : ClickLabel(objectName, parent)
{
    setCursor(Qt::ArrowCursor);
    setFixedSize(size);
    setResource(resource);
}

void SvgPicture::setResource(const QString &resource)
{
    m_resource = resource;
    m_drawing = drawingFor<Drawing>(resource);
    update();
}

void SvgPicture::paintEvent(QPaintEvent *)
{
    if (!m_drawing->isValid())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Scaled to fit, keeping the picture's proportions, centred.
    QSizeF size = m_drawing->defaultSize();
    size.scale(QSizeF(width(), height()), Qt::KeepAspectRatio);
    const QRectF target((width() - size.width()) / 2, (height() - size.height()) / 2, size.width(),
                        size.height());
    m_drawing->render(&painter, target);
    painter.end();
    drawFocusMark(this);
}

} // namespace ui
