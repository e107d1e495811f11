// Failure to convert attribute text into a typed value.
#pragma once

#include <QString>

#include <stdexcept>

// what() is "Could not convert variant of type (...) into type (...)" or the overflow form.
// A typed attribute read also records where the text came from, for messages that must
// name it; what() stays the same.
class EVariantError : public std::runtime_error
{
public:
    explicit EVariantError(const QString &message) : std::runtime_error(message.toStdString()) {}

    // The element, attribute and text of the failed read; empty when not an attribute's.
    const QString &Element() const { return FElement; }
    const QString &Attribute() const { return FAttribute; }
    const QString &Text() const { return FText; }
    void SetSource(const QString &element, const QString &attribute, const QString &text)
    {
        FElement = element;
        FAttribute = attribute;
        FText = text;
    }

private:
    QString FElement;
    QString FAttribute;
    QString FText;
};
