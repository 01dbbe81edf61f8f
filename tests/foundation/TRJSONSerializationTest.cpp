/*
 * Tests the JSON wrapper in both directions: values to bytes or text, and bytes or text back to a
 * QJsonValue. Results are optionals, so a failure is nullopt and cannot be mistaken for a JSON
 * null, while the details go to a TRError the caller may leave out. Without FragmentsAllowed only
 * an array or an object may stand at the top; with it, bare values pass both ways.
 */
#include "foundation/TRJSONSerialization.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace jsonSerializationTest {

// Has a value of each JSON type, nesting, quotes that need escaping and text beyond ASCII, so a
// round trip that loses one of them shows.
QJsonObject sample()
{
    return QJsonObject{
        {"name", QString::fromUtf8("Привет \"мир\"")},
        {"count", 3},
        {"ratio", 0.5},
        {"on", true},
        {"none", QJsonValue::Null},
        {"list", QJsonArray{1, "two", QJsonObject{{"three", 3}}}},
    };
}

TEST(JSONSerialization, WritesCompactOrIndentedAndReadsItBack)
{
    const auto compact = TRJSONSerialization::dataWithJSONObject(sample());
    const auto pretty = TRJSONSerialization::dataWithJSONObject(sample(), TRJSONSerialization::PrettyPrinted);
    ASSERT_TRUE(compact && pretty);
    EXPECT_FALSE(compact->contains('\n'));
    // QJsonObject keeps its keys sorted, so count comes first although name is listed first above.
    EXPECT_TRUE(compact->startsWith("{\"count\":3,"));
    // Six members on lines of their own and the closing brace need more than six line breaks.
    EXPECT_GT(pretty->count('\n'), 6);
    EXPECT_TRUE(pretty->contains("\n    \"count\": 3,"));
    EXPECT_EQ(TRJSONSerialization::JSONObjectWithData(*compact), QJsonValue(sample()));
    EXPECT_EQ(TRJSONSerialization::JSONObjectWithData(*pretty), QJsonValue(sample()));

    const auto text = TRJSONSerialization::stringWithJSONObject(sample());
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->contains(QString::fromUtf8("Привет")));
    EXPECT_EQ(TRJSONSerialization::JSONObjectWithString(*text), QJsonValue(sample()));

    EXPECT_EQ(TRJSONSerialization::dataWithJSONObject(QJsonArray{1, 2}), QByteArray("[1,2]"));
    EXPECT_EQ(TRJSONSerialization::dataWithJSONObject(QJsonDocument(QJsonArray{true})), QByteArray("[true]"));
    // The map sorts its keys, which puts a before b, and the invalid QVariant is written as null.
    const QVariantMap map{{"b", QVariantList{1, "x"}}, {"a", QVariant()}};
    EXPECT_EQ(TRJSONSerialization::dataWithJSONObject(QVariant(map)), QByteArray("{\"a\":null,\"b\":[1,\"x\"]}"));
}

TEST(JSONSerialization, TextThatIsNotJsonGivesNothingAndAReadError)
{
    const QByteArray broken[] = {"", "   ", "{", "{\"a\":}", "[1,]", "not json", "{\"a\":1} trailing", "'single'"};
    for (const QByteArray& data : broken) {
        // A new error for each text, so that values left by the one before cannot satisfy the
        // checks.
        TRError error;
        EXPECT_EQ(TRJSONSerialization::JSONObjectWithData(data, 0, &error), std::nullopt) << data.toStdString();
        EXPECT_EQ(error.domain, TRJSONSerialization::errorDomain);
        EXPECT_EQ(error.code, TRJSONSerialization::ReadCorrupt);
        EXPECT_FALSE(error.description.isEmpty());
        EXPECT_TRUE(error.userInfo.contains("offset"));
    }
    TRError error;
    EXPECT_EQ(TRJSONSerialization::JSONObjectWithData("{\"a\":1,\"b\":x}", 0, &error), std::nullopt);
    // Counted from 0: the brace, the first member and its comma take 0 to 6, the key b with its
    // quotes and colon takes 7 to 10, and x stands at 11.
    EXPECT_EQ(error.userInfo.value("offset").toLongLong(), 11); // at the "x"
    // The caller may not want the error.
    EXPECT_EQ(TRJSONSerialization::JSONObjectWithData("{"), std::nullopt);
}

TEST(JSONSerialization, BareValuesAtTheTopOnlyWithFragmentsAllowed)
{
    const auto fragments = TRJSONSerialization::FragmentsAllowed;
    TRError error;
    EXPECT_EQ(TRJSONSerialization::JSONObjectWithData("42", 0, &error), std::nullopt);
    EXPECT_EQ(error.code, TRJSONSerialization::ReadCorrupt);

    const std::pair<QByteArray, QJsonValue> values[] = {
        {"42", 42},
        {" \"text\" ", "text"},
        {"true", true},
        {"null", QJsonValue::Null},
        {"[1]", QJsonArray{1}},
        {"{\"result\":false}", QJsonObject{{"result", false}}},
    };
    for (const auto& [data, value] : values)
        EXPECT_EQ(TRJSONSerialization::JSONObjectWithData(data, fragments), value) << data.toStdString();

    // Text such as 1,2 would turn into a valid array if it were merely put in brackets, so the
    // reader has to make sure that there is exactly one value.
    const QByteArray broken[] = {"", "1,2", "1] [2", "\"open", "1]"};
    for (const QByteArray& data : broken) {
        TRError fragmentError;
        EXPECT_EQ(TRJSONSerialization::JSONObjectWithData(data, fragments, &fragmentError), std::nullopt)
            << data.toStdString();
        EXPECT_EQ(fragmentError.code, TRJSONSerialization::ReadCorrupt);
    }
    TRError offsetError;
    // Two spaces come first, so x is at 2. Anything the reader puts before the text must not shift
    // the number.
    TRJSONSerialization::JSONObjectWithData("  x", fragments, &offsetError);
    EXPECT_EQ(offsetError.userInfo.value("offset").toLongLong(), 2); // offsets are of the caller's text

    EXPECT_EQ(TRJSONSerialization::dataWithJSONObject(QJsonValue(42), fragments), QByteArray("42"));
    EXPECT_EQ(TRJSONSerialization::dataWithJSONObject(QJsonValue("a\"b"), fragments), QByteArray("\"a\\\"b\""));
    EXPECT_EQ(TRJSONSerialization::stringWithJSONObject(QJsonValue(QJsonValue::Null), fragments), QString("null"));
}

TEST(JSONSerialization, ValuesJsonCannotHoldGiveAWriteError)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // The first two fail only for want of FragmentsAllowed; Undefined fails even with it. NaN and
    // infinity have to be looked for at every depth, since Qt's own writer would silently turn
    // them into null.
    const std::pair<QJsonValue, unsigned> invalid[] = {
        {QJsonValue(42), 0},
        {QJsonValue("text"), 0},
        {QJsonValue(QJsonValue::Undefined), TRJSONSerialization::FragmentsAllowed},
        {QJsonValue(QJsonObject{{"a", QJsonArray{1, nan}}}), 0},
        {QJsonValue(QJsonArray{infinity}), TRJSONSerialization::PrettyPrinted},
    };
    for (const auto& [value, options] : invalid) {
        TRError error;
        EXPECT_EQ(TRJSONSerialization::dataWithJSONObject(value, options, &error), std::nullopt);
        EXPECT_EQ(error.domain, TRJSONSerialization::errorDomain);
        EXPECT_EQ(error.code, TRJSONSerialization::WriteInvalid);
        EXPECT_FALSE(error.description.isEmpty());
    }
    TRError error;
    // A default-made document holds neither an array nor an object, so there is nothing to write.
    EXPECT_EQ(TRJSONSerialization::stringWithJSONObject(QJsonDocument(), 0, &error), std::nullopt);
    EXPECT_EQ(error.code, TRJSONSerialization::WriteInvalid);
}

} // namespace jsonSerializationTest
