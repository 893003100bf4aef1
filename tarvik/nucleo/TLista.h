// One entry of the parameter catalogue, in a chain in catalogue order.
#pragma once

#include <QString>
#include <cstdint>

struct TLista {
    TLista *Prox = nullptr;
    int32_t Aba = 0;
    int32_t Secao = 0;
    int32_t Token = 0;
    QString Tipo;
    int32_t Numero = 0;
    QString Sufixo;
    QString Faixa;
    QString Descricao;
    QString Extra;
    QString ValorLido;
    int32_t Linha = 0;
};

// Where each entry stands on screen: a tab per section, rows from 1 within
// it. Given the entries in catalogue order, as the connection thread reads
// them and as a rebuild after a catalogue change walks them.
class NumeracaoDosCampos {
  public:
    // Sets the entry's row; its tab.
    int32_t Numera(TLista &e) {
        if (e.Secao > secaoAnterior) {
            linha = 1;
            secaoAnterior = e.Secao;
            ++aba;
        }
        e.Linha = linha++;
        return aba;
    }

  private:
    int32_t aba = -1, secaoAnterior = -1, linha = 1;
};

// Frees a whole chain.
inline void LiberaLista(TLista *lista) {
    while (lista) {
        TLista *prox = lista->Prox;
        delete lista;
        lista = prox;
    }
}
