/*
 * Reports a failure through Desktop::message with only an Ok button and no icon, after the fixed
 * general error text; the two functions differ only in the second argument.
 */
#include "core/shell/failure.h"

#include "core/shell/desktop.h"

QString generalErrorText()
{
    return QStringLiteral("Unexpected Error\r\nAttempting to continue.");
}

void reportFailure(Desktop &desktop, const Failure &failure)
{
    desktop.message(generalErrorText(), failure.description, Desktop::Buttons::Ok, Desktop::Icon::None,
        {std::nullopt, failure.description});
}

void reportFailureByNumber(Desktop &desktop, const Failure &failure)
{
    desktop.message(generalErrorText(), QString::number(failure.code), Desktop::Buttons::Ok, Desktop::Icon::None,
        {std::nullopt, failure.description});
}
