// The settings of tarvik-servidor: section [Servidor] of Tarvik.ini, or the
// environment, read as the database's settings are.
#pragma once

#include <QString>
#include <cstdint>

struct AjustesServidor {
    QString endereco = "127.0.0.1";
    int porta = 8088;                 // 0: any free port (told at start)
    int32_t expiraSegundos = 1800;    // a session idle this long is closed
    QString certificado, chave;       // TLS when both are given
    size_t limiteCorpo = 1024 * 1024; // bytes of a request body
    int linhas = 32;                  // requests served at once
    QString pastaPagina;              // the page's static files; none: not served
};

// The settings, or a Portuguese message on the first that cannot be read.
AjustesServidor LeAjustesServidor(QString &erro);
