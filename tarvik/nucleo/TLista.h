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

// Frees a whole chain.
inline void LiberaLista(TLista *lista) {
    while (lista) {
        TLista *prox = lista->Prox;
        delete lista;
        lista = prox;
    }
}
