#include "platform/ui/text_fields.h"
#include "platform/ui/testing/qt_test_app.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// What the clipboard holds for one case.
struct ClipboardCase {
    const char* name;
    std::function<QMimeData*()> make; // null: the clipboard cleared
    const char* pasted; // what a paste after "a" leaves
};

const ClipboardCase kCases[] = {
    { "cleared", nullptr, "a" },
    // An X display's clipboard that no program holds offers data without a
    // single format: Qt's editors crashed on it.
    { "no format", [] { return new QMimeData; }, "a" },
    { "image only",
        [] {
            auto* data = new QMimeData;
            data->setImageData(QImage(4, 4, QImage::Format_RGB32));
            return data;
        },
        "a" },
    { "private data only",
        [] {
            auto* data = new QMimeData;
            data->setData(QStringLiteral("application/x-sx-scorix32data"), QByteArray("QSK"));
            return data;
        },
        "a" },
    { "text", [] {
         auto* data = new QMimeData;
         data->setText(QStringLiteral("bc"));
         return data;
     },
        "abc" },
};

void Fill(const ClipboardCase& c)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    if (c.make)
        clipboard->setMimeData(c.make());
}

QString TextOf(const QPlainTextEdit& field) { return field.toPlainText(); }
QString TextOf(const QTextEdit& field) { return field.toPlainText(); }
QString TextOf(const QLineEdit& field) { return field.text(); }

template<typename Field> void PasteEveryWay(const char* kind)
{
    for (const ClipboardCase& c : kCases) {
        for (const int way : { 0, 1, 2 }) {
            Field field;
            field.show();
            QTest::keyClicks(&field, QStringLiteral("a"));
            Fill(c);
            if (way == 0)
                QTest::keyClick(&field, Qt::Key_V, Qt::ControlModifier);
            else if (way == 1)
                QTest::keyClick(&field, Qt::Key_Insert, Qt::ShiftModifier);
            else
                field.paste(); // the context menu's Paste
            EXPECT_EQ(TextOf(field).toStdString(), c.pasted) << kind << ", " << c.name << ", way " << way;
        }
    }
    QGuiApplication::clipboard()->clear();
}

class TextFieldTests : public ::testing::Test {
protected:
    void SetUp() override { QtTestApp(); }
};

TEST_F(TextFieldTests, PasteTakesOnlyTextAndNeverCrashes)
{
    PasteEveryWay<SafePlainTextEdit>("plain");
    PasteEveryWay<SafeTextEdit>("rich");
    // The single-line field reads the clipboard's text itself: no guard.
    PasteEveryWay<QLineEdit>("line");
}

// A field that takes rich text takes HTML too; a plain one only text.
TEST_F(TextFieldTests, WhatAFieldTakes)
{
    QMimeData empty;
    QMimeData html;
    html.setHtml(QStringLiteral("<b>x</b>"));
    QMimeData text;
    text.setText(QStringLiteral("x"));
    EXPECT_FALSE(TextFieldCanTake(nullptr));
    EXPECT_FALSE(TextFieldCanTake(&empty, true));
    EXPECT_FALSE(TextFieldCanTake(&html));
    EXPECT_TRUE(TextFieldCanTake(&html, true));
    EXPECT_TRUE(TextFieldCanTake(&text));
}

} // namespace
