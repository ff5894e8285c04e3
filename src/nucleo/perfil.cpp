/*
 * Keeps the single module profile the program runs with and builds the profiles of the three
 * teaching-level programs; each builder starts from the struct's defaults and sets only the fields
 * it lists.
 */
#include "perfil.h"

namespace {
// Starts from the struct's defaults, so perfil() read before any define_perfil gives tipo_modulo 2
// and nome_modulo "Regular".
PerfilModulo atual;
}

// Hands back a reference to the shared profile, so a field changed through it is seen by every
// later reader; define_perfil replaces the whole struct at once.
PerfilModulo& perfil() { return atual; }
void define_perfil(const PerfilModulo& p) { atual = p; }

PerfilModulo perfil_regular()
{
    PerfilModulo p;
    p.tipo_modulo = 2;
    p.nome_modulo = "Regular";
    p.relatorio_lista = "listapiloto_reg.rpt";
    p.relatorio_matricula = "matricula_reg.rpt";
    p.relatorio_boletim = "ficha_anual_Reg.rpt";
    return p;
}

PerfilModulo perfil_etr()
{
    PerfilModulo p;
    p.tipo_modulo = 1;
    p.nome_modulo = "ETR";
    p.relatorio_lista = "listapiloto.rpt";
    p.relatorio_matricula = "matricula.rpt";
    p.relatorio_boletim = "ficha_anual.rpt";
    p.relatorio_boletim_semestral = "ficha_semestral.rpt";
    p.zoom_boletim = 90;
    p.periodo_por_curso = true;
    p.tem_titular = false;
    p.tem_ponto_onibus = false;
    p.ano_pelo_rotulo = false;
    p.volta_a_maximizar = false;
    p.chamada_na_rematricula = true;
    p.bimestres_pelo_periodo = true;
    p.tem_conselho = false;
    return p;
}

PerfilModulo perfil_infantil()
{
    PerfilModulo p;
    p.tipo_modulo = 3;
    p.nome_modulo = "Infantil";
    p.relatorio_lista = "ListaPiloto_inf.rpt";
    p.relatorio_matricula = "matricula_inf.rpt";
    p.tem_ficha = false;
    p.tem_promocao = true;
    p.cadastro_alunos_sem_modal = true;
    p.esc_reclassifica = true;
    return p;
}
