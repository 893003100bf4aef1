// JSON written as it goes, value by value: the writer places the commas,
// quotes and escapes, so no cell is ever pasted into the text. An absent
// value is null, never an empty gap.
#pragma once

#include <QIODevice>
#include <QString>
#include <optional>
#include <vector>

namespace cli {

class EscritorJson {
  public:
    // Members and elements down to this depth go on lines of their own;
    // deeper ones stay on their parent's line.
    explicit EscritorJson(QIODevice &destino, int niveisEmLinhas = 2);

    void AbreObjeto();
    void FechaObjeto();
    void AbreLista();
    void FechaLista();
    // The key of the next member of the open object.
    void Chave(const QString &chave);

    void Texto(const QString &texto);
    void Texto(const std::optional<QString> &texto);
    void Inteiro(qint64 numero);
    void Inteiro(const std::optional<qint64> &numero);
    void Logico(bool valor);
    void Nulo();

    // Every byte reached the device and the document is closed.
    bool Ok() const { return escreveu && niveis.empty(); }

  private:
    struct Nivel {
        bool objeto;
        bool vazio = true;
    };
    void AntesDoValor();
    void Separa(Nivel &nivel);
    void Fecha(bool objeto, char fim);
    void Escreve(const QByteArray &bytes);

    QIODevice &destino;
    const int niveisEmLinhas;
    std::vector<Nivel> niveis;
    bool depoisDaChave = false;
    bool escreveu = true;
};

// A JSON string literal, quotes included.
QByteArray TextoJson(const QString &texto);

} // namespace cli
