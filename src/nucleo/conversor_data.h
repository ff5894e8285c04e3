// Turns a date typed as dd/mm/yyyy into the text bound as the value of a date column.
#pragma once
#include <QString>

class ConversorData {
public:
    // ISO form yyyy-mm-dd of a dd/mm/yyyy text; an invalid date gives an empty text (bound as null,
    // which the date columns of the saves refuse or store as no date).
    QString converte_data(const QString& data) const;
};

// The one instance of the process, created on first use.
ConversorData& conversor_data();
