/*
 * Turns a QTextDocument that has already been laid out on a paged device into the bytes of an
 * OpenDocument text (ODT) file. writeOdt builds an OdtWriter, whose write walks the root frame.
 * writeFrame sends paragraphs to writeBlock and tables to writeTable, and writeTable calls
 * writeFrame again for each cell. Every set of formatting attributes passes through styleName,
 * which merges equal sets into numbered automatic styles, and font names are collected by
 * fontFace. Because styles.xml and content.xml list what the body walk collected, they are built
 * only after the body. Column widths are read from the document's existing QTextDocumentLayout, so
 * the layout must already exist for the page given.
 */
#include "odtwriter.h"
#include "unicodetext.h"

#include "numbers.h"

#include <QBuffer>
#include <QImage>
#include <QPixmap>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QXmlStreamWriter>
#include <private/qtextdocumentlayout_p.h>
#include <private/qzipwriter_p.h>

#include <algorithm>
#include <array>
#include <map>
#include <optional>

namespace dalko::estimate {

namespace {

const QString OdtMimeType = QStringLiteral("application/vnd.oasis.opendocument.text");
// Lengths in text formats are CSS pixels at 96 per inch, so 96 px becomes 25.4 mm. Column widths
// are the exception: they come from the device layout and use m_dpi instead.
constexpr qreal CssDpi = 96; // the unit of lengths in text formats
constexpr qreal MmPerInch = 25.4;

// Declared on the root element of content.xml and styles.xml by startDocument. Every element and
// attribute name written below uses these prefixes as literal text.
const QList<std::pair<QString, QString>> Namespaces{
    {QStringLiteral("office"), QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0")},
    {QStringLiteral("style"), QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0")},
    {QStringLiteral("text"), QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0")},
    {QStringLiteral("table"), QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0")},
    {QStringLiteral("draw"), QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:drawing:1.0")},
    {QStringLiteral("fo"),
     QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0")},
    {QStringLiteral("svg"),
     QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0")},
    {QStringLiteral("xlink"), QStringLiteral("http://www.w3.org/1999/xlink")},
};

// Millimetres with three decimals, so 15 becomes "15.000mm".
QString mm(qreal millimetres)
{
    return QString::number(millimetres, 'f', 3) + QStringLiteral("mm");
}
// For example, 10 CSS px is 10 × 25.4 / 96 = 2.6458, written as "2.646mm".
QString cssMm(qreal pixels) { return mm(pixels * MmPerInch / CssDpi); }
// Two decimals. textProperties turns pixel sizes into points at 0.75 pt per px, so 16 px becomes
// "12.00pt".
QString points(qreal size) { return QString::number(size, 'f', 2) + QStringLiteral("pt"); }

// One element of a style's properties, as (attribute, value) pairs.
using Attributes = QList<std::pair<QString, QString>>;
// One child element of a style, such as style:text-properties, with its attributes kept in the
// order they were added.
struct Properties {
    QString element;
    Attributes attributes;
};
// An automatic style as content.xml writes it. The name comes from styleName and the family is the
// ODF family, such as "paragraph" or "table-cell".
struct Style {
    QString name;
    QString family;
    QList<Properties> properties;
};

void writeAttributes(QXmlStreamWriter &xml, const Attributes &attributes)
{
    for (const auto &[name, value] : attributes)
        xml.writeAttribute(name, validUnicode(value));
}

// Opens the root element and declares every namespace and the ODF version on it. The callers close
// it with writeEndDocument, which closes any elements still open.
void startDocument(QXmlStreamWriter &xml, const QString &root)
{
    xml.writeStartDocument();
    xml.writeStartElement(root);
    for (const auto &[prefix, uri] : Namespaces)
        xml.writeAttribute(QStringLiteral("xmlns:") + prefix, uri);
    xml.writeAttribute(QStringLiteral("office:version"), QStringLiteral("1.3"));
}

// QColor::name gives "#rrggbb", so any transparency of the brush is lost.
QString colour(const QBrush &brush) { return brush.color().name(); }

// The generic family of a CSS font list ("'Times New Roman', serif"), as ODF names it.
QString genericFamily(const QStringList &families)
{
    // The first generic keyword found in list order wins. A list without one returns empty, and
    // writeFontFaces then leaves out the generic-family attribute.
    for (const QString &family : families) {
        if (family == u"serif")
            return QStringLiteral("roman");
        if (family == u"sans-serif")
            return QStringLiteral("swiss");
        if (family == u"monospace")
            return QStringLiteral("modern");
    }
    return {};
}

// Holds everything one export gathers: styles, font faces and pictures. Use it once: write fills
// these lists as it goes, and a second call would add to them.
class OdtWriter {
  public:
    // m_dpi is the resolution of the device the layout was made for. Throws when the layout is not
    // Qt's own QTextDocumentLayout, because only that class gives the cell and table rectangles
    // that columnWidths needs.
    OdtWriter(const QTextDocument &document, qreal deviceDpi)
        : m_document(document), m_dpi(deviceDpi),
          m_layout(qobject_cast<QTextDocumentLayout *>(document.documentLayout()))
    {
        if (!m_layout)
            throw Error(QStringLiteral("Смета не размещена на страницах: файл OpenDocument не "
                                       "записан"));
    }

    QByteArray write(const QPageLayout &page);

  private:
    void writeFrame(QXmlStreamWriter &xml, QTextFrame::iterator it);
    void writeBlock(QXmlStreamWriter &xml, const QTextBlock &block);
    void writeText(QXmlStreamWriter &xml, const QString &text);
    void writeImage(QXmlStreamWriter &xml, const QTextImageFormat &format);
    void writeTable(QXmlStreamWriter &xml, QTextTable *table);
    QList<qreal> columnWidths(QTextTable *table);

    QString styleName(const QString &family, const QString &prefix,
                      const QList<Properties> &properties);
    Attributes textProperties(const QTextCharFormat &format);
    Attributes paragraphProperties(const QTextBlockFormat &format);
    Attributes cellProperties(const QTextTable *table, const QTextTableCell &cell);
    QString fontFace(const QStringList &families);

    QByteArray styles(const QPageLayout &page);
    QByteArray content(const QByteArray &body);
    void writeFontFaces(QXmlStreamWriter &xml) const;
    QByteArray manifest() const;

    const QTextDocument &m_document;
    const qreal m_dpi;
    QTextDocumentLayout *m_layout;
    // In creation order, which is also the order content.xml writes them in.
    QList<Style> m_styles;
    // Maps the text key built in styleName to the style name already given out for it.
    std::map<QString, QString> m_styleByKey;
    // std::map, so font faces are written sorted by name. emplace keeps the generic family first
    // recorded for a name.
    std::map<QString, QString> m_fontFaces; // name → generic family
    // The zip path and PNG bytes of each picture, in the order writeImage met them.
    QList<std::pair<QString, QByteArray>> m_pictures;
    // The bottom margin of the paragraph just before in the same flow, if the item before
    // was a paragraph.
    std::optional<qreal> m_previousBottom;
};

// Equal attribute sets share one style. The key joins the family, each element name and each
// name=value pair in order, so the same properties in a different order make a second style. For
// example, two paragraphs with identical formats both get "P1".
QString OdtWriter::styleName(const QString &family, const QString &prefix,
                             const QList<Properties> &properties)
{
    QString key = family;
    for (const Properties &element : properties) {
        key += u'|' + element.element;
        for (const auto &[name, value] : element.attributes)
            key += u' ' + name + u'=' + value;
    }
    const auto found = m_styleByKey.find(key);
    if (found != m_styleByKey.end())
        return found->second;
    // One counter runs across all families. A first paragraph style is "P1" and the text style
    // made after it is "T2", not "T1".
    const QString name = prefix + QString::number(m_styles.size() + 1);
    m_styles.append({name, family, properties});
    m_styleByKey.emplace(key, name);
    return name;
}

// Needs a non-empty list; textProperties calls it only then. The first family names the face, and
// the whole list decides the generic family.
QString OdtWriter::fontFace(const QStringList &families)
{
    const QString name = validUnicode(families.front());
    m_fontFaces.emplace(name, genericFamily(families));
    return name;
}

// Writes only what the format sets itself, so everything else falls back to the default style in
// styles.xml. Underline and strike-out are written only when true.
Attributes OdtWriter::textProperties(const QTextCharFormat &format)
{
    Attributes attributes;
    if (const QStringList families = format.fontFamilies().toStringList(); !families.isEmpty())
        attributes.append({QStringLiteral("style:font-name"), fontFace(families)});
    // A point size takes precedence over a pixel size. 12 px becomes 9.00pt.
    if (format.hasProperty(QTextFormat::FontPointSize))
        attributes.append({QStringLiteral("fo:font-size"), points(format.fontPointSize())});
    else if (format.hasProperty(QTextFormat::FontPixelSize))
        attributes.append({QStringLiteral("fo:font-size"),
                           points(format.intProperty(QTextFormat::FontPixelSize) * 0.75)});
    // DemiBold (600) and heavier become bold. Medium (500) becomes normal.
    if (format.hasProperty(QTextFormat::FontWeight))
        attributes.append({QStringLiteral("fo:font-weight"), format.fontWeight() >= QFont::DemiBold
                                                                 ? QStringLiteral("bold")
                                                                 : QStringLiteral("normal")});
    if (format.hasProperty(QTextFormat::FontItalic))
        attributes.append({QStringLiteral("fo:font-style"), format.fontItalic()
                                                                ? QStringLiteral("italic")
                                                                : QStringLiteral("normal")});
    if (format.fontUnderline())
        attributes.append({QStringLiteral("style:text-underline-style"), QStringLiteral("solid")});
    if (format.fontStrikeOut())
        attributes.append(
            {QStringLiteral("style:text-line-through-style"), QStringLiteral("solid")});
    if (format.hasProperty(QTextFormat::ForegroundBrush) &&
        format.foreground().style() != Qt::NoBrush)
        attributes.append({QStringLiteral("fo:color"), colour(format.foreground())});
    if (format.hasProperty(QTextFormat::BackgroundBrush) &&
        format.background().style() != Qt::NoBrush)
        attributes.append({QStringLiteral("fo:background-color"), colour(format.background())});
    // Only raised and lowered text: table cells keep their vertical alignment in the same
    // property, which is no text position.
    if (format.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        attributes.append({QStringLiteral("style:text-position"), QStringLiteral("super 58%")});
    else if (format.verticalAlignment() == QTextCharFormat::AlignSubScript)
        attributes.append({QStringLiteral("style:text-position"), QStringLiteral("sub 58%")});
    return attributes;
}

// Reads m_previousBottom, so it must run before writeBlock stores this paragraph's own bottom
// margin, as writeBlock does.
Attributes OdtWriter::paragraphProperties(const QTextBlockFormat &format)
{
    Attributes attributes;
    // Centre is checked first, then right, then justify. Left or no alignment gives "start".
    const Qt::Alignment alignment = format.alignment() & Qt::AlignHorizontal_Mask;
    QString align = QStringLiteral("start");
    if (alignment & Qt::AlignHCenter)
        align = QStringLiteral("center");
    else if (alignment & Qt::AlignRight)
        align = QStringLiteral("end");
    else if (alignment & Qt::AlignJustify)
        align = QStringLiteral("justify");
    attributes.append({QStringLiteral("fo:text-align"), align});
    // The print's layout puts the larger of the two margins between two paragraphs, and none
    // at the start of a page's, a cell's or a frame's text or after a table.
    const qreal spaceAbove = m_previousBottom ? std::max(format.topMargin(), *m_previousBottom) : 0;
    // The bottom margin is always zero because the space between two paragraphs is carried as the
    // next one's top. For example, a previous bottom of 12 px and this top of 8 px give max(8, 12)
    // = 12 px, written as 3.175mm.
    attributes.append({QStringLiteral("fo:margin-top"), cssMm(spaceAbove)});
    attributes.append({QStringLiteral("fo:margin-bottom"), cssMm(0)});
    // Indent levels are multiplied by the document's indent width. Indent 2 with a width of 40 px
    // adds 80 px to the left margin.
    attributes.append({QStringLiteral("fo:margin-left"),
                       cssMm(format.leftMargin() + format.indent() * m_document.indentWidth())});
    attributes.append({QStringLiteral("fo:margin-right"), cssMm(format.rightMargin())});
    attributes.append({QStringLiteral("fo:text-indent"), cssMm(format.textIndent())});
    // A proportional height of 150 is written as "150%". The other types are lengths in CSS px,
    // and single height writes nothing.
    switch (format.lineHeightType()) {
    case QTextBlockFormat::ProportionalHeight:
        attributes.append({QStringLiteral("fo:line-height"),
                           QString::number(format.lineHeight(), 'f', 0) + u'%'});
        break;
    case QTextBlockFormat::FixedHeight:
        attributes.append({QStringLiteral("fo:line-height"), cssMm(format.lineHeight())});
        break;
    case QTextBlockFormat::MinimumHeight:
        attributes.append(
            {QStringLiteral("style:line-height-at-least"), cssMm(format.lineHeight())});
        break;
    case QTextBlockFormat::LineDistanceHeight:
        attributes.append({QStringLiteral("style:line-spacing"), cssMm(format.lineHeight())});
        break;
    default:
        break;
    }
    // The two page-break flags are checked separately, so a paragraph can break both before and
    // after.
    if (format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
        attributes.append({QStringLiteral("fo:break-before"), QStringLiteral("page")});
    if (format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysAfter)
        attributes.append({QStringLiteral("fo:break-after"), QStringLiteral("page")});
    if (format.hasProperty(QTextFormat::BackgroundBrush) &&
        format.background().style() != Qt::NoBrush)
        attributes.append({QStringLiteral("fo:background-color"), colour(format.background())});
    return attributes;
}

// A single blank between characters stays plain text. A blank at the start, or two or more blanks
// in a row, become one text:s with a count, so "a   b" is written as "a", then text:s with c="3",
// then "b". Other control characters and object replacement characters are dropped; writeBlock
// writes pictures on its own.
void OdtWriter::writeText(QXmlStreamWriter &xml, const QString &written)
{
    const QString text = validUnicode(written);
    QString run;
    auto flush = [&] {
        if (!run.isEmpty())
            xml.writeCharacters(run);
        run.clear();
    };
    // A word processor collapses white space: runs of blanks, tabs and line breaks are
    // elements of their own.
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar c = text[at];
        if (c == u' ') {
            qsizetype end = at;
            while (end < text.size() && text[end] == u' ')
                ++end;
            if (end - at == 1 && at > 0) {
                run += c;
                continue;
            }
            flush();
            xml.writeEmptyElement(QStringLiteral("text:s"));
            xml.writeAttribute(QStringLiteral("text:c"), QString::number(end - at));
            // Moves to the last blank, so the loop's ++at resumes at the first character after the
            // run.
            at = end - 1;
        } else if (c == u'\t') {
            flush();
            xml.writeEmptyElement(QStringLiteral("text:tab"));
        } else if (c == QChar::LineSeparator) {
            flush();
            xml.writeEmptyElement(QStringLiteral("text:line-break"));
        } else if (c.category() != QChar::Other_Control && c != QChar::ObjectReplacementCharacter) {
            run += c;
        }
    }
    flush();
}

// Looks the picture up by the format's name through the document's resources. A picture that
// yields no image writes nothing at all.
void OdtWriter::writeImage(QXmlStreamWriter &xml, const QTextImageFormat &format)
{
    const QVariant resource =
        m_document.resource(QTextDocument::ImageResource, QUrl(format.name()));
    QImage image;
    if (resource.typeId() == QMetaType::QImage)
        image = resource.value<QImage>();
    else if (resource.typeId() == QMetaType::QPixmap)
        image = resource.value<QPixmap>().toImage();
    else if (resource.typeId() == QMetaType::QByteArray)
        image = QImage::fromData(resource.toByteArray());
    // A picture that could not be read prints as an empty box of its size; so it is written.
    if (image.isNull())
        return;
    // As the print sizes it: the given width and height, one of them scaled by the other, or
    // the picture's own size in CSS pixels.
    QSizeF size(format.width(), format.height());
    // Follows the print's sizing. Width 200 with no height on a 400×300 picture gives a height of
    // 200 × 300 / 400 = 150. With neither given, the picture's pixel size counts as CSS pixels.
    if (size.width() <= 0 && size.height() <= 0)
        size = image.size();
    else if (size.width() <= 0)
        size.setWidth(size.height() * image.width() / image.height());
    else if (size.height() <= 0)
        size.setHeight(size.width() * image.height() / image.width());
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // Every picture is written again as PNG, whatever its source format. Each call adds a new
    // file, so a picture shown twice is stored twice: "Pictures/1.png", then "Pictures/2.png".
    image.save(&buffer, "PNG");
    const QString path = QStringLiteral("Pictures/%1.png").arg(m_pictures.size() + 1);
    m_pictures.append({path, png});
    // Anchored as a character, so the frame flows inside the paragraph's text where the picture
    // stood.
    xml.writeStartElement(QStringLiteral("draw:frame"));
    xml.writeAttribute(QStringLiteral("text:anchor-type"), QStringLiteral("as-char"));
    xml.writeAttribute(QStringLiteral("svg:width"), cssMm(size.width()));
    xml.writeAttribute(QStringLiteral("svg:height"), cssMm(size.height()));
    xml.writeEmptyElement(QStringLiteral("draw:image"));
    xml.writeAttribute(QStringLiteral("xlink:href"), path);
    xml.writeAttribute(QStringLiteral("xlink:type"), QStringLiteral("simple"));
    xml.writeAttribute(QStringLiteral("xlink:show"), QStringLiteral("embed"));
    xml.writeAttribute(QStringLiteral("xlink:actuate"), QStringLiteral("onLoad"));
    xml.writeEndElement();
}

// One text:p per block. Its style combines the block format with the block's character format, and
// each text fragment gets a span with its own text style.
void OdtWriter::writeBlock(QXmlStreamWriter &xml, const QTextBlock &block)
{
    const QTextBlockFormat format = block.blockFormat();
    xml.writeStartElement(QStringLiteral("text:p"));
    xml.writeAttribute(
        QStringLiteral("text:style-name"),
        styleName(QStringLiteral("paragraph"), QStringLiteral("P"),
                  {{QStringLiteral("style:paragraph-properties"), paragraphProperties(format)},
                   {QStringLiteral("style:text-properties"), textProperties(block.charFormat())}}));
    // Stored after paragraphProperties has used the previous value, so the next paragraph in this
    // flow collapses its space against this bottom margin.
    m_previousBottom = format.bottomMargin();
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QTextCharFormat charFormat = fragment.charFormat();
        if (charFormat.isImageFormat()) {
            // A picture fragment of length n holds n object replacement characters with one
            // format, so the picture is written n times.
            for (qsizetype n = 0; n < fragment.length(); ++n)
                writeImage(xml, charFormat.toImageFormat());
            continue;
        }
        xml.writeStartElement(QStringLiteral("text:span"));
        xml.writeAttribute(
            QStringLiteral("text:style-name"),
            styleName(QStringLiteral("text"), QStringLiteral("T"),
                      {{QStringLiteral("style:text-properties"), textProperties(charFormat)}}));
        writeText(xml, fragment.text());
        xml.writeEndElement();
    }
    xml.writeEndElement();
}

// Works in device pixels from the print's layout. For example, columns starting at x 10, 110 and
// 260, with the last cell ending at 400, give 100, 150 and 140 px. At 300 dpi, 100 px is 100 ×
// 25.4 / 300 = 8.467 mm.
QList<qreal> OdtWriter::columnWidths(QTextTable *table)
{
    // Where each column starts and ends in the print's layout, from the cells that span one
    // column; the widths include the spacing and borders between the cells.
    const int columns = table->columns();
    QList<std::optional<qreal>> left(columns), right(columns);
    for (int row = 0; row < table->rows(); ++row)
        for (int column = 0; column < columns; ++column) {
            const QTextTableCell cell = table->cellAt(row, column);
            // cellAt returns the spanning cell for a covered position, and that cell's own row and
            // column are its top-left. Only that top-left position is measured.
            if (cell.row() != row || cell.column() != column)
                continue;
            const QRectF rect = m_layout->tableCellBoundingRect(table, cell);
            // The first row in which a cell starts a column fixes its left edge. The right edge is
            // kept for the last column the cell spans.
            if (!left[column])
                left[column] = rect.left();
            const int last = column + cell.columnSpan() - 1;
            if (!right[last])
                right[last] = rect.right();
        }
    const QRectF whole = m_layout->tableBoundingRect(table);
    QList<qreal> widths(columns, 0);
    for (int column = 0; column < columns; ++column) {
        // A column that no cell starts or ends falls back to the table's own edges. The 1 px floor
        // keeps every width positive.
        const qreal start = left[column].value_or(whole.left());
        const qreal end = column + 1 < columns && left[column + 1]
                              ? *left[column + 1]
                              : right[column].value_or(whole.right());
        // Converted with the device's dpi, not CSS dpi, because the layout was made in device
        // pixels.
        widths[column] = std::max<qreal>(end - start, 1) * MmPerInch / m_dpi;
    }
    return widths;
}

Attributes OdtWriter::cellProperties(const QTextTable *table, const QTextTableCell &cell)
{
    const QTextTableFormat tableFormat = table->format();
    const QTextTableCellFormat format = cell.format().toTableCellFormat();
    Attributes attributes;
    // A cell's own padding on a side wins; otherwise the table's single cell padding applies to
    // that side.
    auto padding = [&](QTextFormat::Property property) {
        return format.hasProperty(property) ? format.doubleProperty(property)
                                            : tableFormat.cellPadding();
    };
    attributes.append(
        {QStringLiteral("fo:padding-top"), cssMm(padding(QTextFormat::TableCellTopPadding))});
    attributes.append(
        {QStringLiteral("fo:padding-bottom"), cssMm(padding(QTextFormat::TableCellBottomPadding))});
    attributes.append(
        {QStringLiteral("fo:padding-left"), cssMm(padding(QTextFormat::TableCellLeftPadding))});
    attributes.append(
        {QStringLiteral("fo:padding-right"), cssMm(padding(QTextFormat::TableCellRightPadding))});
    // A cell's own border where it has one, else the table's.
    struct Side {
        const char16_t *attribute;
        QTextFormat::Property width, brush;
    };
    static const std::array<Side, 4> sides{{
        {u"fo:border-top", QTextFormat::TableCellTopBorder, QTextFormat::TableCellTopBorderBrush},
        {u"fo:border-bottom", QTextFormat::TableCellBottomBorder,
         QTextFormat::TableCellBottomBorderBrush},
        {u"fo:border-left", QTextFormat::TableCellLeftBorder,
         QTextFormat::TableCellLeftBorderBrush},
        {u"fo:border-right", QTextFormat::TableCellRightBorder,
         QTextFormat::TableCellRightBorderBrush},
    }};
    // A width above zero becomes, for example, "0.265mm solid #000000" for a 1 px border with no
    // brush; black is used when the brush is NoBrush. Zero or less becomes "none".
    for (const Side &side : sides) {
        const qreal width = format.hasProperty(side.width) ? format.doubleProperty(side.width)
                                                           : tableFormat.border();
        const QBrush brush = format.hasProperty(side.brush) ? format.brushProperty(side.brush)
                                                            : tableFormat.borderBrush();
        const QString border =
            width > 0
                ? cssMm(width) + QStringLiteral(" solid ") +
                      (brush.style() == Qt::NoBrush ? QStringLiteral("#000000") : colour(brush))
                : QStringLiteral("none");
        attributes.append({QString::fromUtf16(side.attribute), border});
    }
    // Top unless the cell asks for middle or bottom.
    QString vertical = QStringLiteral("top");
    if (format.verticalAlignment() == QTextCharFormat::AlignMiddle)
        vertical = QStringLiteral("middle");
    else if (format.verticalAlignment() == QTextCharFormat::AlignBottom)
        vertical = QStringLiteral("bottom");
    attributes.append({QStringLiteral("style:vertical-align"), vertical});
    if (format.hasProperty(QTextFormat::BackgroundBrush) &&
        format.background().style() != Qt::NoBrush)
        attributes.append({QStringLiteral("fo:background-color"), colour(format.background())});
    return attributes;
}

void OdtWriter::writeTable(QXmlStreamWriter &xml, QTextTable *table)
{
    const QTextTableFormat format = table->format();
    // The table's style width is the sum of its column widths in millimetres, so the table is as
    // wide as in the print.
    const QList<qreal> widths = columnWidths(table);
    qreal total = 0;
    for (qreal width : widths)
        total += width;
    Attributes properties{
        {QStringLiteral("style:width"), mm(total)},
        {QStringLiteral("fo:margin-top"), cssMm(format.topMargin())},
        {QStringLiteral("fo:margin-bottom"), cssMm(format.bottomMargin())},
        {QStringLiteral("table:border-model"),
         format.borderCollapse() ? QStringLiteral("collapsing") : QStringLiteral("separating")}};
    // Only a left-aligned table gets a left margin. Centred and right-aligned tables are placed by
    // table:align alone.
    if (format.alignment() & Qt::AlignHCenter) {
        properties.append({QStringLiteral("table:align"), QStringLiteral("center")});
    } else if (format.alignment() & Qt::AlignRight) {
        properties.append({QStringLiteral("table:align"), QStringLiteral("right")});
    } else {
        properties.append({QStringLiteral("table:align"), QStringLiteral("left")});
        properties.append({QStringLiteral("fo:margin-left"), cssMm(format.leftMargin())});
    }
    if (format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
        properties.append({QStringLiteral("fo:break-before"), QStringLiteral("page")});
    if (format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysAfter)
        properties.append({QStringLiteral("fo:break-after"), QStringLiteral("page")});
    xml.writeStartElement(QStringLiteral("table:table"));
    xml.writeAttribute(QStringLiteral("table:style-name"),
                       styleName(QStringLiteral("table"), QStringLiteral("Tb"),
                                 {{QStringLiteral("style:table-properties"), properties}}));
    for (qreal width : widths) {
        xml.writeEmptyElement(QStringLiteral("table:table-column"));
        xml.writeAttribute(QStringLiteral("table:style-name"),
                           styleName(QStringLiteral("table-column"), QStringLiteral("Col"),
                                     {{QStringLiteral("style:table-column-properties"),
                                       {{QStringLiteral("style:column-width"), mm(width)}}}}));
    }
    // Header rows repeat on every page, as in the print.
    const int headerRows = std::min(format.headerRowCount(), table->rows());
    for (int row = 0; row < table->rows(); ++row) {
        // With headerRows 2, rows 0 and 1 sit in one table:table-header-rows element, which is
        // closed after row 1.
        if (row == 0 && headerRows > 0)
            xml.writeStartElement(QStringLiteral("table:table-header-rows"));
        xml.writeStartElement(QStringLiteral("table:table-row"));
        for (int column = 0; column < table->columns(); ++column) {
            const QTextTableCell cell = table->cellAt(row, column);
            // Each grid position a span covers still gets an element, so every row keeps the full
            // column count.
            if (cell.row() != row || cell.column() != column) {
                xml.writeEmptyElement(QStringLiteral("table:covered-table-cell"));
                continue;
            }
            xml.writeStartElement(QStringLiteral("table:table-cell"));
            xml.writeAttribute(QStringLiteral("table:style-name"),
                               styleName(QStringLiteral("table-cell"), QStringLiteral("Cell"),
                                         {{QStringLiteral("style:table-cell-properties"),
                                           cellProperties(table, cell)}}));
            xml.writeAttribute(QStringLiteral("office:value-type"), QStringLiteral("string"));
            if (cell.columnSpan() > 1)
                xml.writeAttribute(QStringLiteral("table:number-columns-spanned"),
                                   QString::number(cell.columnSpan()));
            if (cell.rowSpan() > 1)
                xml.writeAttribute(QStringLiteral("table:number-rows-spanned"),
                                   QString::number(cell.rowSpan()));
            // The cell's contents go through writeFrame, which clears m_previousBottom, so a
            // cell's first paragraph gets no space above.
            writeFrame(xml, cell.begin());
            xml.writeEndElement();
        }
        xml.writeEndElement();
        if (row + 1 == headerRows)
            xml.writeEndElement();
    }
    xml.writeEndElement();
}

// The document keeps an empty paragraph before and after each table; the print hides them in
// the table's border, where they take no room. One at the very end stays: a word processor
// would add it anyway.
bool hiddenBesideTable(const QTextBlock &block, QTextFrame::iterator at, bool afterTable)
{
    // Only an empty block (length 1, just its separator) with no page-break policy of its own can
    // be hidden. It is hidden when it follows a child frame or comes right before a table. The
    // last item of a frame is never hidden.
    if (block.length() != 1 || block.blockFormat().hasProperty(QTextFormat::PageBreakPolicy))
        return false;
    ++at;
    if (at.atEnd())
        return false;
    return afterTable || qobject_cast<QTextTable *>(at.currentFrame());
}

// Walks the frame's items in order. Frames that are not tables are written in place, inside the
// same flow.
void OdtWriter::writeFrame(QXmlStreamWriter &xml, QTextFrame::iterator it)
{
    m_previousBottom.reset();
    bool afterTable = false;
    for (; !it.atEnd(); ++it) {
        if (QTextFrame *child = it.currentFrame()) {
            if (auto *table = qobject_cast<QTextTable *>(child))
                writeTable(xml, table);
            else
                writeFrame(xml, child->begin());
            // After any child frame the next paragraph gets no space above, as in the print.
            m_previousBottom.reset();
            afterTable = true;
            continue;
        }
        const QTextBlock block = it.currentBlock();
        if (hiddenBesideTable(block, it, afterTable))
            // Hidden, it still counts as the paragraph before the next one.
            m_previousBottom = block.blockFormat().bottomMargin();
        else
            writeBlock(xml, block);
        afterTable = false;
    }
}

// Written into both XML files, since each refers to font names. Only fonts registered before the
// call are listed.
void OdtWriter::writeFontFaces(QXmlStreamWriter &xml) const
{
    xml.writeStartElement(QStringLiteral("office:font-face-decls"));
    for (const auto &[name, generic] : m_fontFaces) {
        xml.writeEmptyElement(QStringLiteral("style:font-face"));
        xml.writeAttribute(QStringLiteral("style:name"), name);
        xml.writeAttribute(QStringLiteral("svg:font-family"), u'\'' + name + u'\'');
        if (!generic.isEmpty())
            xml.writeAttribute(QStringLiteral("style:font-family-generic"), generic);
    }
    xml.writeEndElement();
}

// The automatic styles come first, then the body that was already written is copied in unchanged.
QByteArray OdtWriter::content(const QByteArray &body)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    startDocument(xml, QStringLiteral("office:document-content"));
    writeFontFaces(xml);
    xml.writeStartElement(QStringLiteral("office:automatic-styles"));
    for (const Style &style : m_styles) {
        xml.writeStartElement(QStringLiteral("style:style"));
        xml.writeAttribute(QStringLiteral("style:name"), style.name);
        xml.writeAttribute(QStringLiteral("style:family"), style.family);
        for (const Properties &element : style.properties) {
            xml.writeEmptyElement(element.element);
            writeAttributes(xml, element.attributes);
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("office:body"));
    xml.writeStartElement(QStringLiteral("office:text"));
    xml.writeCharacters(QString()); // closes the start tag before the body is appended
    // The body comes from another QXmlStreamWriter, so its bytes go straight to the device. Both
    // writers use their default UTF-8.
    xml.device()->write(body);
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

QByteArray OdtWriter::styles(const QPageLayout &page)
{
    // The default text style uses the document's own font, with serif as a fallback so the face is
    // marked roman. Registering it here is one reason write calls styles before content.
    QTextCharFormat body;
    body.setFont(m_document.defaultFont(), QTextCharFormat::FontPropertiesAll);
    body.setFontFamilies(QStringList{m_document.defaultFont().family(), QStringLiteral("serif")});
    const Attributes defaultText = textProperties(body);

    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    startDocument(xml, QStringLiteral("office:document-styles"));
    writeFontFaces(xml);
    xml.writeStartElement(QStringLiteral("office:styles"));
    xml.writeStartElement(QStringLiteral("style:default-style"));
    xml.writeAttribute(QStringLiteral("style:family"), QStringLiteral("paragraph"));
    xml.writeEmptyElement(QStringLiteral("style:text-properties"));
    writeAttributes(xml, defaultText);
    // The default paragraph style marks all text as Russian.
    xml.writeAttribute(QStringLiteral("fo:language"), QStringLiteral("ru"));
    xml.writeAttribute(QStringLiteral("fo:country"), QStringLiteral("RU"));
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("style:style"));
    xml.writeAttribute(QStringLiteral("style:name"), QStringLiteral("Standard"));
    xml.writeAttribute(QStringLiteral("style:family"), QStringLiteral("paragraph"));
    xml.writeEndElement();
    xml.writeEndElement();

    // The print's margins and, inside them, the document's own margin.
    const QSizeF size = page.fullRect(QPageLayout::Millimeter).size();
    const QMarginsF margins = page.margins(QPageLayout::Millimeter);
    // The document's margin in CSS px goes inside the print's margins. With 15 mm print margins
    // and a 4 px document margin, each page margin is 15 + 1.058 = 16.058mm.
    const qreal inner = m_document.documentMargin() * MmPerInch / CssDpi;
    xml.writeStartElement(QStringLiteral("office:automatic-styles"));
    xml.writeStartElement(QStringLiteral("style:page-layout"));
    xml.writeAttribute(QStringLiteral("style:name"), QStringLiteral("Page"));
    xml.writeEmptyElement(QStringLiteral("style:page-layout-properties"));
    // Orientation follows the longer side: A4 at 210 × 297 mm is portrait.
    writeAttributes(xml, {{QStringLiteral("fo:page-width"), mm(size.width())},
                          {QStringLiteral("fo:page-height"), mm(size.height())},
                          {QStringLiteral("style:print-orientation"),
                           size.width() > size.height() ? QStringLiteral("landscape")
                                                        : QStringLiteral("portrait")},
                          {QStringLiteral("fo:margin-top"), mm(margins.top() + inner)},
                          {QStringLiteral("fo:margin-bottom"), mm(margins.bottom() + inner)},
                          {QStringLiteral("fo:margin-left"), mm(margins.left() + inner)},
                          {QStringLiteral("fo:margin-right"), mm(margins.right() + inner)}});
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("office:master-styles"));
    xml.writeEmptyElement(QStringLiteral("style:master-page"));
    xml.writeAttribute(QStringLiteral("style:name"), QStringLiteral("Standard"));
    xml.writeAttribute(QStringLiteral("style:page-layout-name"), QStringLiteral("Page"));
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

// Lists every file in the zip with its media type. The root "/" entry carries the ODT type.
QByteArray OdtWriter::manifest() const
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("manifest:manifest"));
    xml.writeAttribute(QStringLiteral("xmlns:manifest"),
                       QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:manifest:1.0"));
    xml.writeAttribute(QStringLiteral("manifest:version"), QStringLiteral("1.3"));
    auto entry = [&xml](const QString &path, const QString &type) {
        xml.writeEmptyElement(QStringLiteral("manifest:file-entry"));
        xml.writeAttribute(QStringLiteral("manifest:full-path"), path);
        xml.writeAttribute(QStringLiteral("manifest:media-type"), type);
    };
    entry(QStringLiteral("/"), OdtMimeType);
    entry(QStringLiteral("content.xml"), QStringLiteral("text/xml"));
    entry(QStringLiteral("styles.xml"), QStringLiteral("text/xml"));
    for (const auto &picture : m_pictures)
        entry(picture.first, QStringLiteral("image/png"));
    xml.writeEndDocument();
    return bytes;
}

// The body is written first, which fills the styles, font faces and pictures. The braces end the
// body's writer before its bytes are used.
QByteArray OdtWriter::write(const QPageLayout &page)
{
    QByteArray body;
    {
        QXmlStreamWriter xml(&body);
        writeFrame(xml, m_document.rootFrame()->begin());
    }
    // Must come before content: styles registers the default body font, and content.xml's font
    // list must include it.
    const QByteArray stylesXml = styles(page);
    const QByteArray contentXml = content(body);

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QZipWriter zip(&buffer);
    // The type comes first and uncompressed, so that it can be read at a fixed place.
    zip.setCompressionPolicy(QZipWriter::NeverCompress);
    // The mimetype file is the first entry and is stored uncompressed.
    zip.addFile(QStringLiteral("mimetype"), OdtMimeType.toLatin1());
    zip.setCompressionPolicy(QZipWriter::AutoCompress);
    zip.addFile(QStringLiteral("content.xml"), contentXml);
    zip.addFile(QStringLiteral("styles.xml"), stylesXml);
    for (const auto &[path, png] : m_pictures)
        zip.addFile(path, png);
    zip.addFile(QStringLiteral("META-INF/manifest.xml"), manifest());
    zip.close();
    // The zip status is checked only after close, once every entry has been written.
    if (zip.status() != QZipWriter::NoError)
        throw Error(QStringLiteral("Не удалось записать смету в формате OpenDocument"));
    return buffer.data();
}

} // namespace

// page is the layout the document was laid out on, and deviceDpi is that device's resolution, used
// for the column widths.
QByteArray writeOdt(const QTextDocument &document, const QPageLayout &page, qreal deviceDpi)
{
    return OdtWriter(document, deviceDpi).write(page);
}

} // namespace dalko::estimate
