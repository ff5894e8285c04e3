/*
 * Turns typed dd/mm/yyyy dates into ISO text, through one converter shared by the process.
 */
#include "conversor_data.h"
#include "funcoes.h"
#include <QDate>

QString ConversorData::converte_data(const QString& data) const
{
    const QDate d = QDate::fromString(formata_data(data), "dd/MM/yyyy");
    // An unparsable or impossible date, such as 31/02/2024, gives an empty text.
    return d.isValid() ? d.toString(Qt::ISODate) : QString();
}

ConversorData& conversor_data()
{
    static ConversorData instancia;
    return instancia;
}
