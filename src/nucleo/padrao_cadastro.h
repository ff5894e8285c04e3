// The register windows: a list of records with a hidden code column, a search box, the buttons
// Novo/Cancelar, Excluir, Gravar and Sair, and the entry fields of one table.
#pragma once
#include <QString>

// --- searches by name --------------------------------------------------------------------------------
// Written after "like ?" so that "%", "_" and "\" typed in a search text are searched for as themselves.
inline constexpr const char* ESCAPE_BUSCA = " escape '\\'";
// The LIKE pattern of a typed search text: the text (put in proper case when proprio) with its
// wildcards escaped, followed by "%", and preceded by "%" unless so_inicio.
QString padrao_busca(const QString& texto, bool so_inicio, bool proprio = true);
