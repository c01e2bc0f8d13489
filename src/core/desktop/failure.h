// A run-time failure as the program reports it: a number and a description.
#pragma once

#include <QString>

class Desktop;

struct Failure
{
    int code = 0;
    QString description;
    // The operating system's own words for what went wrong, when it gave any: the number and
    // description say which kind of failure, this says why ("File name too long").
    QString reason;

    // The numbers the program treats in their own way.
    static constexpr int FileNotFound = 53;
    static constexpr int TypeMismatch = 13;
    static constexpr int PathFileAccess = 75;
    static constexpr int InvalidPicture = 481;
    static constexpr int Cancelled = 32755;
    static constexpr int Overflow = 6;

    bool operator==(const Failure &) const = default;

    // The description followed by the reason, as a report shows it.
    QString explained() const;
};

// The general error report: "Unexpected Error", CR LF, "Attempting to continue.", an OK
// button, and the failure's description as the box's title.
void reportFailure(Desktop &desktop, const Failure &failure);

// The same report with the failure's number as the title, as the data file writer shows it.
void reportFailureByNumber(Desktop &desktop, const Failure &failure);

QString generalErrorText();
