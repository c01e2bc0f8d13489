/*
 * Turns a Failure into report text and shows the general error box through the Desktop, titled by
 * the description or by the number.
 */
#include "core/desktop/failure.h"

#include "core/desktop/desktop.h"

QString Failure::explained() const
{
    // With no reason the description stands alone, as "Disk full"; otherwise the reason follows,
    // as "Disk full: " and the system's words.
    return reason.isEmpty() ? description : description + QStringLiteral(": ") + reason;
}

QString generalErrorText()
{
    return QStringLiteral("Unexpected Error\r\nAttempting to continue.");
}

void reportFailure(Desktop &desktop, const Failure &failure)
{
    desktop.message(generalErrorText(), failure.description, Desktop::Buttons::Ok, Desktop::Icon::None,
        {std::nullopt, failure.explained()});
}

void reportFailureByNumber(Desktop &desktop, const Failure &failure)
{
    desktop.message(generalErrorText(), QString::number(failure.code), Desktop::Buttons::Ok,
        Desktop::Icon::None, {std::nullopt, failure.explained()});
}
