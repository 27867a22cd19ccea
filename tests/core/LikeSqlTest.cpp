// A LIKE on a pattern is written only through LikeSql and its conditions, so
// no statement can leave its escape clause out.

#include "SqlServices.h"
#include "TestDb.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

TEST(LikeSqlTest, TheComparisonAndItsEscapeComeTogether)
{
    // The expected SQL holds one backslash between the quotes; the second one belongs to the C++
    // literal.
    EXPECT_EQ(LikeSql("MMF.Code"), "MMF.Code LIKE ? ESCAPE '\\'");
    EXPECT_EQ(LikeSql("COALESCE(Pay.Des, '')", true), "COALESCE(Pay.Des, '') NOT LIKE ? ESCAPE '\\'");
    const SqlCondition one = LikeCondition("Name", "a\\%%");
    EXPECT_EQ(one.sql, "Name LIKE ? ESCAPE '\\'");
    // The pattern is bound exactly as given: escaping its wildcards is left to the caller.
    EXPECT_EQ(one.params, QVariantList{"a\\%%"});
    const SqlCondition any = LikeAnyCondition({"Code", "PYDM"}, "x%");
    // The brackets keep the OR together when the condition is joined to others with AND, and the
    // pattern is bound once per column.
    EXPECT_EQ(any.sql, "(Code LIKE ? ESCAPE '\\' OR PYDM LIKE ? ESCAPE '\\')");
    EXPECT_EQ(any.params, (QVariantList{"x%", "x%"}));
}

TEST(LikeSqlTest, NoOtherSourceSpellsTheEscapeClause)
{
    const QString src = TestDb::DataDir() + QStringLiteral("/../../src");
    // A wrong relative path would find no files and so no offenders; this stops the test first.
    ASSERT_TRUE(QFileInfo(src + QStringLiteral("/core/SqlServices.cpp")).exists()) << src.toStdString();
    // Matches ESCAPE as a whole word inside a quoted string on a single line.
    static const QRegularExpression literal(QStringLiteral("\"[^\"]*\\bESCAPE\\b[^\"]*\""));
    QStringList found;
    int files = 0;
    QDirIterator it(src, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        ++files;
        if (path.endsWith(QStringLiteral("/core/SqlServices.cpp")))
            continue;
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        int n = 0;
        for (const QString& line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
            ++n;
            // Lines that are only a comment may mention the clause.
            const QString code = line.trimmed().startsWith(QStringLiteral("//")) ? QString() : line;
            if (literal.match(code).hasMatch())
                found << QStringLiteral("%1:%2").arg(QFileInfo(path).fileName()).arg(n);
        }
    }
    // A floor on the number of files read, so that an almost empty scan cannot pass.
    EXPECT_GT(files, 100);
    EXPECT_TRUE(found.isEmpty()) << found.join(QStringLiteral(", ")).toStdString();
}
