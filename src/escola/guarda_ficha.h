// Before the grade and absence sheet opens: the user picks a class of the selected year, which must
// have students enrolled and lessons assigned.
#pragma once

class QWidget;

// Shows the class lookup and checks the chosen class, telling the user why its sheet cannot open.
// True when the sheet may open for the class the lookup left in codigo_curso_escolhido (its text in
// retorno); false after a cancel or a refusal.
bool guarda_ficha_notas(QWidget* pai = nullptr);
