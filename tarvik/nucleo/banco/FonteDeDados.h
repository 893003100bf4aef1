// A data source as the driver manager knows it, asked the way the demo
// script asks (odbcinst): the user's definition first, else the system's.
#pragma once

#include <QMap>
#include <QString>

struct FonteDeDados {
    QString nome;
    QMap<QString, QString> atributos; // keys in lower case, as the driver manager ignores their case

    QString Atributo(const QString &chave) const { return atributos.value(chave.toLower()); }
};

enum class Registro {
    Existe,
    NaoExiste,
    SemResposta, // odbcinst could not be run: whether it exists is not known
};

struct ProcuraFonte {
    Registro registro = Registro::SemResposta;
    FonteDeDados fonte; // filled when it exists
};

ProcuraFonte ProcuraFonteDeDados(const QString &nome);
