/*
 * Checks that passwords are trimmed, salted and hashed, and that a typed text matches only its own
 * hash. Case and inner blanks count. Blank text hashes to an empty value, and an empty stored
 * value matches blank input alone.
 */
#include "Passwords.h"

#include <gtest/gtest.h>

TEST(Passwords, OnlyTheHashOfTheTrimmedTextMatches)
{
    // Has to come before the first hash, which would otherwise run at the normal cost.
    PasswordHashCostScope quick{MinimalPasswordHashCost()};
    const QString hashed = HashPassword(QStringLiteral(" a B "));
    EXPECT_TRUE(hashed.startsWith(QStringLiteral("$argon2id$")));
    EXPECT_NE(HashPassword(QStringLiteral("a B")), hashed); // salted
    EXPECT_TRUE(HashPassword(QStringLiteral("   ")).isEmpty());

    const struct {
        QString stored;
        const char* typed;
        bool matches;
    } cases[] = {
        {hashed, "a B", true},
        {hashed, "  a B  ", true},
        {hashed, "a b", false},
        {hashed, "aB", false},
        {hashed, "", false},
        {QString(), "", true},
        {QString(), "  ", true},
        {QString(), "x", false},
        {QStringLiteral("secret"), "secret", false}, // text in the clear never counts
        {QStringLiteral("$argon2id$broken"), "x", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PasswordMatches(c.stored, QString::fromUtf8(c.typed)), c.matches) << c.typed;
}
