// Units and number text: rounding, the coordinate text, reading numbers and Booleans.
#include "core/units/units.h"

#include <QtTest>

class TestUnits : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Exact halves go to the even neighbour: 5542.5 goes down, 2753.5 goes up, -0.5 goes to 0 and
    // -1.5 to -2.
    void roundsHalfToEven_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("5542.5 down to even") << 5542.5 << qint64(5542);
        QTest::newRow("2752.5 down to even") << 2752.5 << qint64(2752);
        QTest::newRow("2753.5 up to even") << 2753.5 << qint64(2754);
        QTest::newRow("-0.5 to zero") << -0.5 << qint64(0);
        QTest::newRow("-1.5 to -2") << -1.5 << qint64(-2);
        // 6032 / 14 = 430.857..., not a half, so it simply goes to the nearest whole number.
        QTest::newRow("430.857 to 431") << 6032.0 / 14 << qint64(431);
    }
    void roundsHalfToEven()
    {
        QFETCH(double, value);
        QFETCH(qint64, expected);
        QCOMPARE(roundHalfEven(value), expected);
    }

    // Values past either end of the type give that end, and NaN gives 0, for both the 64-bit and
    // the 32-bit conversion.
    void conversionsBeyondTheRangeStopAtItsEnds_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<qint64>("rounded");
        QTest::addColumn<qint32>("rounded32");
        constexpr qint64 max64 = std::numeric_limits<qint64>::max();
        constexpr qint64 min64 = std::numeric_limits<qint64>::min();
        constexpr qint32 max32 = std::numeric_limits<qint32>::max();
        constexpr qint32 min32 = std::numeric_limits<qint32>::min();
        QTest::newRow("1e300") << 1e300 << max64 << max32;
        QTest::newRow("-1e300") << -1e300 << min64 << min32;
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << max64 << max32;
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << qint64(0) << qint32(0);
        // 2^63 is one past the largest qint64, so it gives the maximum, while -2^63 is exactly the
        // smallest and comes through unchanged.
        QTest::newRow("2^63") << 9223372036854775808.0 << max64 << max32;
        QTest::newRow("-2^63 fits") << -9223372036854775808.0 << min64 << min32;
        // -2147483649 fits in 64 bits but is one below the 32-bit minimum, so only the 32-bit
        // result is clamped.
        QTest::newRow("one below a 32-bit integer") << -2147483649.0 << qint64(-2147483649) << min32;
        QTest::newRow("one above") << 2147483648.0 << qint64(2147483648) << max32;
        QTest::newRow("1e300 twips at 15 a pixel") << 1e300 / 15 << max64 << max32;
    }
    void conversionsBeyondTheRangeStopAtItsEnds()
    {
        QFETCH(double, value);
        QFETCH(qint64, rounded);
        QFETCH(qint32, rounded32);
        QCOMPARE(qint64(roundHalfEven(value)), rounded);
        QCOMPARE(qint32(roundToInt32(value)), rounded32);
    }

    // Unlike the wider conversions, the 16-bit one returns an empty optional outside its range
    // instead of the nearest end.
    void sixteenBitConversionFailsOutsideItsRange()
    {
        QCOMPARE(roundToInt16(32767.4).value(), std::int16_t(32767));
        QCOMPARE(roundToInt16(-32768.0).value(), std::int16_t(-32768));
        // 32767.5 is an exact half and goes to even 32768, one past the 16-bit maximum.
        QVERIFY(!roundToInt16(32767.5)); // rounds to 32768
        QVERIFY(!roundToInt16(std::numeric_limits<double>::quiet_NaN()));
    }

    void coordinateText_data()
    {
        QTest::addColumn<float>("value");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("expected");
        // Coordinates use the locale's decimal separator, never a group separator, and drop a
        // trailing point and zeros.
        QTest::newRow("whole number has no point") << 231.0f << "C"
                                                   << "231";
        QTest::newRow("zero") << 0.0f << "C"
                              << "0";
        QTest::newRow("fraction") << 100.5f << "C"
                                  << "100.5";
        QTest::newRow("comma separator") << 100.5f << "de_DE"
                                         << "100,5";
        QTest::newRow("no group separator") << 12345.0f << "en_US"
                                            << "12345";
        // Seven significant digits: 1234.5678 keeps four decimals' worth and rounds to 1234.568.
        QTest::newRow("seven digits at most") << 1234.5678f << "C"
                                              << "1234.568";
        // 0.1f held as a float is a little above 0.1. At seven significant digits that becomes
        // 0.1000000, and with the zeros dropped it reads 0.1.
        QTest::newRow("float, not double, digits") << 0.1f << "C"
                                                   << "0.1";
        QTest::newRow("a third") << float(1.0 / 3.0) << "C"
                                 << "0.3333333";
        QTest::newRow("large whole number") << 1234567.0f << "C"
                                            << "1234567";
    }
    void coordinateText()
    {
        QFETCH(float, value);
        QFETCH(QString, locale);
        QFETCH(QString, expected);
        QCOMPARE(::coordinateText(value, QLocale(locale)), expected);
    }

    void parsesNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<double>("expected");
        QTest::newRow("integer") << "825" << true << 825.0;
        QTest::newRow("negative") << "-120" << true << -120.0;
        QTest::newRow("blanks around") << " 42 " << true << 42.0;
        QTest::newRow("decimal") << "12.5" << true << 12.5;
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("word") << "abc" << false << 0.0;
        // The whole text, apart from surrounding blanks, must be a finite number: trailing
        // letters, a lone or inner minus and "inf" all give an empty optional.
        QTest::newRow("trailing garbage") << "12x" << false << 0.0;
        QTest::newRow("infinite") << "inf" << false << 0.0;
        QTest::newRow("lone minus") << "-" << false << 0.0;
        QTest::newRow("minus inside") << "12-3" << false << 0.0;
        // 12345678901 is past the 32-bit range, and the result is a double, so it is still read
        // exactly.
        QTest::newRow("long whole number") << "12345678901" << true << 12345678901.0;
    }
    void parsesNumbers()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(double, expected);
        // Always parsed with the C locale, so only a point is read as the decimal separator.
        const auto number = parseNumber(text, QLocale::c());
        QCOMPARE(bool(number), valid);
        if (valid)
            QCOMPARE(*number, expected);
    }

    // Case is ignored when reading, and writing always gives the capitalised words.
    void parsesBooleansInAnyCase()
    {
        QCOMPARE(parseBoolean(QStringLiteral("True")), std::optional<bool>(true));
        QCOMPARE(parseBoolean(QStringLiteral("false")), std::optional<bool>(false));
        QCOMPARE(parseBoolean(QStringLiteral("FALSE")), std::optional<bool>(false));
        QCOMPARE(parseBoolean(QStringLiteral("")), std::optional<bool>());
        QCOMPARE(parseBoolean(QStringLiteral("yes")), std::optional<bool>());
        QCOMPARE(booleanText(true), QStringLiteral("True"));
        QCOMPARE(booleanText(false), QStringLiteral("False"));
    }
};

QTEST_GUILESS_MAIN(TestUnits)
#include "tst_units.moc"
