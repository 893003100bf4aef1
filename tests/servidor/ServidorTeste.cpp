// tarvik-servidor over HTTP: the real process on a fresh database per test
// (SQLite or PostgreSQL, by TARVIK_BANCO), a real HTTP client, the rows
// read back over a connection of the test's own.
#include "Corte.h"
#include "Execucao.h"
#include "Processo.h"
#include "Segura.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <gtest/gtest.h>
#include <thread>

using namespace teste;

namespace {

QJsonObject Alvo(int numero) { return {{"tipo", "veiculo"}, {"numero", numero}}; }

QJsonObject Campo(int secao, int token, const QString &valor, const QString &carregado) {
    return {{"secao", secao}, {"token", token}, {"valor", valor}, {"carregado", carregado}};
}

QJsonObject Gravacao(int numero, const QJsonArray &campos, bool sobrescrever = false) {
    return {{"alvo", Alvo(numero)}, {"campos", campos}, {"sobrescrever", sobrescrever}};
}

QJsonObject CampoDe(const Resposta &r, int secao, int token) {
    for (const QJsonValue &c : r.corpo.value("campos").toArray())
        if (c["secao"].toInt() == secao && c["token"].toInt() == token) return c.toObject();
    return {};
}

} // namespace

// Without a session nothing is answered; a session is a cookie that scripts
// cannot read and other sites do not send; what changes something needs its
// CSRF token; logging out ends it.
TEST(Servidor, SessaoCookieCsrfESaida) {
    const Banco b = NovoBanco(Conteudo::Demo);
    ServidorEmTeste servidor(b);
    Cliente c(servidor);
    EXPECT_EQ(c.Get("/api/v1/veiculos").status, 401);
    EXPECT_EQ(c.Get("/api/v1/veiculos").Tipo(), "sem-sessao");

    const Resposta entrada = c.Entra();
    ASSERT_EQ(entrada.status, 201) << entrada.Texto();
    ASSERT_EQ(entrada.cabecalhos.count("Set-Cookie"), 1u);
    const std::string cookie = entrada.cabecalhos.find("Set-Cookie")->second;
    EXPECT_NE(cookie.find("HttpOnly"), std::string::npos) << cookie;
    EXPECT_NE(cookie.find("SameSite=Strict"), std::string::npos) << cookie;
    EXPECT_EQ(cookie.find("Secure"), std::string::npos) << cookie; // no TLS here
    EXPECT_EQ(c.csrf.size(), 64u);
    EXPECT_EQ(c.Get("/api/v1/sessao").status, 200);

    // A forged cookie is no session.
    Cliente outro(servidor);
    outro.cookie = "tarvik_sessao=" + std::string(64, 'a');
    EXPECT_EQ(outro.Get("/api/v1/veiculos").status, 401);

    // Without the CSRF token, or with another's, nothing that changes anything runs.
    c.mandaCsrf = false;
    const Resposta semCsrf = c.Post("/api/v1/gravacoes", Gravacao(100000, {Campo(14, 1, "44", "30")}));
    EXPECT_EQ(semCsrf.status, 403) << semCsrf.Texto();
    EXPECT_EQ(semCsrf.Tipo(), "csrf");
    EXPECT_EQ(c.Delete("/api/v1/sessao").status, 403);
    EXPECT_EQ(ValorGuardado(b, 100000, 14, 1), "30");
    c.mandaCsrf = true;
    const std::string csrf = c.csrf;
    c.csrf = std::string(64, '0');
    EXPECT_EQ(c.Post("/api/v1/gravacoes", Gravacao(100000, {Campo(14, 1, "44", "30")})).status, 403);
    EXPECT_EQ(ValorGuardado(b, 100000, 14, 1), "30");
    c.csrf = csrf;

    ASSERT_EQ(c.Delete("/api/v1/sessao").status, 200);
    EXPECT_EQ(c.Get("/api/v1/veiculos").status, 401);
}

// The way in: the demo's entry token works once; a database with logins
// refuses a login it does not know, and an address that keeps failing waits.
TEST(Servidor, Entrada) {
    const Banco b = NovoBanco(Conteudo::Demo);
    ServidorEmTeste servidor(b);
    Cliente c(servidor);
    if (!servidor.ComLogins()) {
        const std::string token = servidor.Entrada();
        ASSERT_EQ(c.Post("/api/v1/sessao", {{"token", QString::fromStdString(token)}}).status, 201);
        Cliente segundo(servidor);
        const Resposta usado = segundo.Post("/api/v1/sessao", {{"token", QString::fromStdString(token)}});
        EXPECT_EQ(usado.status, 401) << usado.Texto();
        EXPECT_EQ(usado.Tipo(), "login-recusado");
        // A login and password mean nothing here.
        EXPECT_EQ(segundo.EntraComo("alguem", "x").status, 400);
        EXPECT_EQ(segundo.Entra().status, 201); // the next token printed
        return;
    }
    auto recusado = [&] {
        const Resposta r = c.EntraComo("ninguem_aqui", "errada");
        EXPECT_EQ(r.status, 401) << r.Texto();
        EXPECT_EQ(r.Tipo(), "login-recusado");
    };
    recusado();
    recusado();
    // A login accepted in between does not clear the count: a guesser with
    // an account of his own could clear it between guesses.
    Cliente proprio(servidor);
    ASSERT_EQ(proprio.Entra().status, 201);
    recusado();
    // Now even the right login waits, and is told how long.
    const Resposta espera = c.Entra();
    EXPECT_EQ(espera.status, 429) << espera.Texto();
    EXPECT_NE(espera.cabecalhos.find("Retry-After"), espera.cabecalhos.end());
    EXPECT_EQ(c.Get("/api/v1/veiculos").status, 401);
}

// A session idle longer than its setting is closed: after two quiet seconds
// (the server's idle time is then at least that), a 1 s session is gone.
TEST(Servidor, SessaoExpira) {
    const Banco b = NovoBanco(Conteudo::Demo);
    ServidorEmTeste servidor(b, {{"TARVIK_SERVIDOR_EXPIRA", "1"}});
    Cliente c(servidor);
    ASSERT_EQ(c.Entra().status, 201);
    QThread::msleep(2000);
    const Resposta r = c.Get("/api/v1/sessao");
    EXPECT_EQ(r.status, 401) << r.Texto();
    EXPECT_EQ(r.Tipo(), "sem-sessao");
}

// What a body may not be: each refused with 400 (413 over the limit), nothing written.
TEST(Servidor, CorposRecusados) {
    const Banco b = NovoBanco(Conteudo::Demo);
    ServidorEmTeste servidor(b, {{"TARVIK_SERVIDOR_LIMITE_CORPO", "4096"}});
    Cliente c(servidor);
    ASSERT_EQ(c.Entra().status, 201);
    const std::string campo = R"({"secao": 14, "token": 1, "valor": "44", "carregado": "30"})";
    const std::string alvo = R"("alvo": {"tipo": "veiculo", "numero": 100000})";
    struct Caso {
        const char *nome;
        std::string corpo;
        int status;
        const char *mensagem;
    };
    const std::vector<Caso> casos{
        {"JSON quebrado", "{\"alvo\": ", 400, "não é JSON válido"},
        {"não é objeto", "[1, 2]", 400, "deve ser um objeto JSON"},
        {"chave desconhecida", "{" + alvo + R"(, "campos": [], "sobrescreva": true})", 400,
         "Chave desconhecida no corpo: \"sobrescreva\""},
        {"chave desconhecida no campo",
         "{" + alvo + R"(, "campos": [{"secao": 14, "token": 1, "valor": "44", "carregado": "30", "x": 1}]})",
         400, "Chave desconhecida em campos[0]: \"x\""},
        {"tipo errado",
         "{" + alvo + R"(, "campos": [{"secao": "14", "token": 1, "valor": "44", "carregado": "30"}]})", 400,
         "\"secao\" em campos[0] deve ser um número inteiro"},
        {"número quebrado",
         "{" + alvo + R"(, "campos": [{"secao": 14.5, "token": 1, "valor": "44", "carregado": "30"}]})", 400,
         "deve ser um número inteiro"},
        {"valor não texto",
         "{" + alvo + R"(, "campos": [{"secao": 14, "token": 1, "valor": 44, "carregado": "30"}]})", 400,
         "\"valor\" em campos[0] deve ser um texto"},
        {"falta chave", "{" + alvo + "}", 400, "Falta \"campos\" no corpo"},
        // A parser keeps the last of two equal keys; a proxy may read the first.
        {"número repetido no alvo",
         R"({"alvo": {"tipo": "veiculo", "numero": 100000, "numero": 100012}, "campos": [)" + campo + "]}", 400,
         "\"numero\" aparece duas vezes"},
        {"campos repetido", "{" + alvo + ", \"campos\": [" + campo + "], \"campos\": []}", 400,
         "\"campos\" aparece duas vezes"},
        {"campo desconhecido",
         "{" + alvo + R"(, "campos": [{"secao": 14, "token": 99, "valor": "1", "carregado": ""}]})", 400,
         "seção 14, token 99 não existe"},
        {"campo repetido", "{" + alvo + ", \"campos\": [" + campo + ", " + campo + "]}", 400, "repetido"},
        {"alvo de outro tipo", R"({"alvo": {"tipo": "carro", "numero": 1}, "campos": []})", 400,
         "\"veiculo\" ou \"perfil\""},
        {"grande demais", "{" + alvo + R"(, "campos": [], "x": ")" + std::string(5000, 'a') + "\"}", 413,
         "passa do limite"},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nome);
        const Resposta r = c.Envia("POST", "/api/v1/gravacoes", k.corpo);
        EXPECT_EQ(r.status, k.status) << r.Texto();
        EXPECT_TRUE(r.corpo.value("mensagem").toString().contains(U(k.mensagem))) << r.Texto();
    }
    EXPECT_EQ(ValorGuardado(b, 100000, 14, 1), "30");
    // The session is still good after all that.
    EXPECT_EQ(c.Post("/api/v1/gravacoes", Gravacao(100000, {Campo(14, 1, "44", "30")})).status, 200);
    EXPECT_EQ(ValorGuardado(b, 100000, 14, 1), "44");
}

// Reading: the vehicles searched and paged, one vehicle with every field,
// the profiles; an owner that is not there is 404.
TEST(Servidor, Consultas) {
    const Banco b = NovoBanco(Conteudo::Demo);
    ServidorEmTeste servidor(b);
    Cliente c(servidor);
    ASSERT_EQ(c.Entra().status, 201);

    const Resposta scania = c.Get("/api/v1/veiculos?nome=scania");
    ASSERT_EQ(scania.status, 200) << scania.Texto();
    ASSERT_GE(scania.corpo["total"].toInt(), 1);
    for (const QJsonValue &v : scania.corpo["veiculos"].toArray())
        EXPECT_TRUE(v["nome"].toString().contains("Scania", Qt::CaseInsensitive));
    const Resposta um = c.Get("/api/v1/veiculos?numero=100000");
    ASSERT_EQ(um.corpo["total"].toInt(), 1);
    EXPECT_EQ(um.corpo["veiculos"][0]["nome"].toString(), U("Caminhão Scania R450 - Frota Sul"));
    EXPECT_EQ(um.corpo["veiculos"][0]["rastreador"].toInt(), 1310);
    EXPECT_EQ(um.corpo["veiculos"][0]["versao"].toString(), "2.10");

    // Pages: every vehicle once, in pages of 7.
    const int total = c.Get("/api/v1/veiculos?tamanho=500").corpo["total"].toInt();
    ASSERT_GT(total, 20);
    int vistos = 0;
    for (int pagina = 1; pagina <= (total + 6) / 7; ++pagina)
        vistos += c.Get("/api/v1/veiculos?tamanho=7&pagina=" + std::to_string(pagina))
                      .corpo["veiculos"]
                      .toArray()
                      .size();
    EXPECT_EQ(vistos, total);
    const Resposta modelo = c.Get("/api/v1/veiculos?modelo=2000&tamanho=500");
    for (const QJsonValue &v : modelo.corpo["veiculos"].toArray())
        EXPECT_EQ(v["rastreador"].toInt(), 2000);
    EXPECT_EQ(c.Get("/api/v1/veiculos?firmware=2.10&tamanho=500").corpo["veiculos"][0]["versao"].toString(),
              "2.10");
    // The page's search box: one text, part of the number, name, model or
    // firmware, case and accents aside.
    struct Texto {
        const char *texto;
        std::vector<int> numeros;
    };
    for (const Texto &caso : {Texto{"SCANIA", {100000}},
                              Texto{"onibus%20marcopolo%202", {100030, 100031, 100032, 100035}},
                              Texto{"10009", {100090, 100095}},
                              Texto{"545", {100090}},
                              Texto{"7-1", {100035}},
                              Texto{"nada%20assim", {}}}) {
        SCOPED_TRACE(caso.texto);
        const Resposta r = c.Get(std::string("/api/v1/veiculos?tamanho=500&texto=") + caso.texto);
        ASSERT_EQ(r.status, 200) << r.Texto();
        std::vector<int> numeros;
        for (const QJsonValue &v : r.corpo["veiculos"].toArray())
            numeros.push_back(v["numero"].toInt());
        EXPECT_EQ(numeros, caso.numeros);
        EXPECT_EQ(r.corpo["total"].toInt(), static_cast<int>(caso.numeros.size()));
    }
    EXPECT_EQ(c.Get("/api/v1/veiculos?texto=%20&tamanho=500").corpo["total"].toInt(), total);
    for (const char *ruim :
         {"/api/v1/veiculos?nome=%5Babc", "/api/v1/veiculos?modelo=x", "/api/v1/veiculos?tamanho=0",
          "/api/v1/veiculos/99999999999", "/api/v1/veiculos/100000?sentido=x"})
        EXPECT_EQ(c.Get(ruim).status, 400) << ruim;

    const Resposta veiculo = c.Get("/api/v1/veiculos/100000");
    ASSERT_EQ(veiculo.status, 200) << veiculo.Texto();
    EXPECT_EQ(veiculo.corpo["alvo"]["editavel"].toBool(), true);
    EXPECT_EQ(veiculo.corpo["campos"].toArray().size(), 68);
    const QJsonObject ignicao = CampoDe(veiculo, 14, 1);
    EXPECT_EQ(ignicao["legenda"].toString(), U("Tempo de Ignição Ligada"));
    EXPECT_EQ(ignicao["valor"].toString(), "30");
    EXPECT_EQ(ignicao["sufixo"].toString(), "s");
    EXPECT_EQ(ignicao["faixa"].toString(), "0..255");
    EXPECT_EQ(ignicao["alteravel"].toBool(), true);
    EXPECT_EQ(CampoDe(veiculo, 25, 1)["alteravel"].toBool(), false); // fixed on a 1310
    // The window's arrows: the next number.
    const Resposta proximo = c.Get("/api/v1/veiculos/100000?sentido=%3E");
    ASSERT_EQ(proximo.status, 200);
    EXPECT_GT(proximo.corpo["alvo"]["numero"].toInt(), 100000);

    const Resposta nenhum = c.Get("/api/v1/veiculos/1");
    EXPECT_EQ(nenhum.status, 404);
    EXPECT_EQ(nenhum.Tipo(), "nao-encontrado");
    EXPECT_EQ(nenhum.corpo["mensagem"].toString(), U("Veículo 1 não encontrado."));

    const Resposta perfis = c.Get("/api/v1/perfis");
    ASSERT_EQ(perfis.status, 200);
    ASSERT_FALSE(perfis.corpo["perfis"].toArray().isEmpty());
    const int perfil = perfis.corpo["perfis"][0]["numero"].toInt();
    const Resposta umPerfil = c.Get("/api/v1/perfis/" + std::to_string(perfil));
    ASSERT_EQ(umPerfil.status, 200) << umPerfil.Texto();
    EXPECT_EQ(umPerfil.corpo["alvo"]["tipo"].toString(), "perfil");
    EXPECT_EQ(c.Get("/api/v1/perfis/12345").status, 404);
    EXPECT_EQ(c.Get("/api/v1/nada").status, 404);
}

// A stored name holding markup and script comes back as data in JSON, which
// a browser is told not to take for a page.
TEST(Servidor, NomeComHtmlEDado) {
    const Banco b = NovoBanco(Conteudo::Demo);
    const QString nome = U("<img src=x onerror=alert(1)><script>alert(\"é\")</script>");
    ExecutaCli(b, "update tVeiculo set Veiculo = '" + nome.toStdString() + "' where IdTerminal = 100000");
    ServidorEmTeste servidor(b);
    Cliente c(servidor);
    ASSERT_EQ(c.Entra().status, 201);
    for (const char *caminho : {"/api/v1/veiculos/100000", "/api/v1/veiculos?numero=100000"}) {
        SCOPED_TRACE(caminho);
        const Resposta r = c.Get(caminho);
        ASSERT_EQ(r.status, 200);
        const QJsonObject v =
            r.corpo.contains("alvo") ? r.corpo["alvo"].toObject() : r.corpo["veiculos"][0].toObject();
        EXPECT_EQ(v["nome"].toString(), nome);
        auto cabecalho = [&](const char *nome) {
            const auto c = r.cabecalhos.find(nome);
            return c == r.cabecalhos.end() ? std::string("<nenhum>") : c->second;
        };
        EXPECT_EQ(cabecalho("Content-Type"), "application/json; charset=utf-8");
        EXPECT_EQ(cabecalho("X-Content-Type-Options"), "nosniff");
    }
}

// Checks before a save: the type check and the stored rules refuse with 422
// and each field's message; nothing is written. Then a good save, read back.
TEST(Servidor, ValidaEGrava) {
    const Banco b = NovoBanco(Conteudo::Demo);
    ServidorEmTeste servidor(b);
    Cliente c(servidor);
    ASSERT_EQ(c.Entra().status, 201);
    const Resposta falhas =
        c.Post("/api/v1/validacao",
               {{"alvo", Alvo(100000)},
                {"campos", QJsonArray{QJsonObject{{"secao", 14}, {"token", 1}, {"valor", "300"}},
                                      QJsonObject{{"secao", 14}, {"token", 2}, {"valor", "abc"}}}}});
    ASSERT_EQ(falhas.status, 422) << falhas.Texto();
    EXPECT_EQ(falhas.Tipo(), "regra");
    const QJsonArray lista = falhas.corpo["falhas"].toArray();
    ASSERT_EQ(lista.size(), 2);
    EXPECT_EQ(lista[0]["mensagem"].toString(), U("Tempo de ignição: use de 0 a 255 s"));
    EXPECT_TRUE(lista[1]["mensagem"].toString().contains(U("o campo aceita um número inteiro")))
        << falhas.Texto();

    const Resposta recusada =
        c.Post("/api/v1/gravacoes", Gravacao(100000, {Campo(14, 1, "300", "30"), Campo(14, 2, "0", "1")}));
    EXPECT_EQ(recusada.status, 422) << recusada.Texto();
    EXPECT_EQ(ValorGuardado(b, 100000, 14, 1), "30");
    EXPECT_EQ(ValorGuardado(b, 100000, 14, 2), "1");

    const Resposta boa =
        c.Post("/api/v1/gravacoes", Gravacao(100000, {Campo(14, 1, "200", "30"), Campo(14, 2, "0", "1")}));
    ASSERT_EQ(boa.status, 200) << boa.Texto();
    EXPECT_EQ(boa.corpo["alteracoes"].toInt(), 2);
    EXPECT_EQ(ValorGuardado(b, 100000, 14, 1), "200");
    EXPECT_EQ(ValorGuardado(b, 100000, 14, 2), "0");
    EXPECT_EQ(CampoDe(c.Get("/api/v1/veiculos/100000"), 14, 1)["valor"].toString(), "200");
    EXPECT_EQ(c.Post("/api/v1/validacao", {{"alvo", Alvo(100000)}, {"campos", QJsonArray{}}}).status, 200);
    // A field the model keeps fixed is refused, nothing written.
    const Resposta fixo =
        c.Post("/api/v1/gravacoes", Gravacao(100000, {Campo(14, 1, "100", "200"), Campo(25, 1, "x", "")}));
    EXPECT_EQ(fixo.status, 422) << fixo.Texto();
    EXPECT_EQ(ValorGuardado(b, 100000, 14, 1), "200");
}

// Two operators loaded the same vehicle; the second save is refused with the
// field, its value now and who saved it, until it asks to overwrite.
TEST(Servidor, DivergenciaEntreSessoes) {
    const Banco b = NovoBanco(Conteudo::Demo);
    ServidorEmTeste servidor(b);
    Cliente a(servidor), z(servidor);
    ASSERT_EQ(a.Entra().status, 201);
    ASSERT_EQ(z.Entra().status, 201);
    ASSERT_EQ(a.Post("/api/v1/gravacoes", Gravacao(100000, {Campo(14, 1, "40", "30")})).status, 200);
    const Resposta conflito =
        z.Post("/api/v1/gravacoes", Gravacao(100000, {Campo(14, 1, "50", "30"), Campo(14, 2, "0", "1")}));
    ASSERT_EQ(conflito.status, 409) << conflito.Texto();
    EXPECT_EQ(conflito.Tipo(), "divergencia");
    const QJsonArray campos = conflito.corpo["campos"].toArray();
    ASSERT_EQ(campos.size(), 1);
    EXPECT_EQ(campos[0]["secao"].toInt(), 14);
    EXPECT_EQ(campos[0]["token"].toInt(), 1);
    EXPECT_EQ(campos[0]["carregado"].toString(), "30");
    EXPECT_EQ(campos[0]["atual"].toString(), "40");
    EXPECT_FALSE(campos[0]["autor"].toString().isEmpty()) << conflito.Texto();
    EXPECT_EQ(ValorGuardado(b, 100000, 14, 1), "40");
    EXPECT_EQ(ValorGuardado(b, 100000, 14, 2), "1");

    const Resposta sobrescrita =
        z.Post("/api/v1/gravacoes", Gravacao(100000, {Campo(14, 1, "50", "30")}, true));
    ASSERT_EQ(sobrescrita.status, 200) << sobrescrita.Texto();
    EXPECT_EQ(ValorGuardado(b, 100000, 14, 1), "50");
    EXPECT_EQ(
        Linhas(b, "select count(*) from tConfHistorico where IdVeiculo = 100000 and Origem = 'sobrescrita'")
            .at(0)
            .at(0),
        "1");

    // The history's origin names what the save did: asked to write over, a
    // save that found nothing to write over is its action's.
    struct Caso {
        const char *acao, *valor, *carregado;
        const char *origem;
    };
    for (const Caso &caso : {Caso{"edicao", "51", "50", "servidor"}, Caso{"importacao", "52", "51", "importacao"},
                             Caso{"importacao", "53", "30", "sobrescrita"},
                             Caso{"restauracao", "54", "53", "restauracao"}}) {
        SCOPED_TRACE(caso.valor);
        QJsonObject pedido = Gravacao(100000, {Campo(14, 1, caso.valor, caso.carregado)}, true);
        pedido["acao"] = caso.acao;
        const Resposta r = z.Post("/api/v1/gravacoes", pedido);
        ASSERT_EQ(r.status, 200) << r.Texto();
        EXPECT_EQ(Linhas(b, "select Origem from tConfHistorico where IdVeiculo = 100000 and Secao = 14 and Token = 1 "
                            "order by IdHistorico desc limit 1")
                      .at(0)
                      .at(0),
                  caso.origem);
    }
}

// The parameter catalogue changed under a session: every field of the next
// answer holds its own value, and a save or a profile, whose fields come by
// section and token, lands under those fields.
TEST(Servidor, CatalogoMudaSobASessao) {
    const Banco b = NovoBanco(Conteudo::Demo);
    ServidorEmTeste servidor(b);
    Cliente c(servidor);
    ASSERT_EQ(c.Entra().status, 201);
    ASSERT_EQ(c.Get("/api/v1/veiculos/100000").status, 200);
    ExecutaCli(b, "insert into tVeiculoConfig (Secao, Token, Tipo, Sufixo, Faixa, Descricao) "
                  "values (14, 0, 'i', '', '', 'Novo')");
    const Resposta lido = c.Get("/api/v1/veiculos/100000");
    ASSERT_EQ(lido.status, 200) << lido.Texto();
    EXPECT_FALSE(CampoDe(lido, 14, 0).isEmpty()) << lido.Texto();
    for (const QJsonValue &campo : lido.corpo["campos"].toArray())
        EXPECT_EQ(campo["valor"].toString().toStdString(),
                  ValorGuardado(b, 100000, campo["secao"].toInt(), campo["token"].toInt()))
            << campo["secao"].toInt() << "." << campo["token"].toInt();

    ExecutaCli(b, "delete from tVeiculoConfig where Secao = 14 and Token = 0");
    const Resposta gravada =
        c.Post("/api/v1/gravacoes", Gravacao(100000, {Campo(14, 1, "44", "30"), Campo(14, 2, "0", "1")}));
    ASSERT_EQ(gravada.status, 200) << gravada.Texto();
    EXPECT_EQ(ValorGuardado(b, 100000, 14, 1), "44");
    EXPECT_EQ(ValorGuardado(b, 100000, 14, 2), "0");

    ExecutaCli(b, "update tVeiculoConfig set Descricao = 'Outra' where Secao = 14 and Token = 2");
    const QJsonObject perfil{{"nome", "Noturno"},
                             {"campos", QJsonArray{QJsonObject{{"secao", 14}, {"token", 1}, {"valor", "77"}}}}};
    const Resposta perfilNovo = c.Post("/api/v1/perfis", perfil);
    ASSERT_EQ(perfilNovo.status, 201) << perfilNovo.Texto();
    EXPECT_EQ(Linhas(b, "select Valor from tConfVeiculo where Status = 'F' and Secao = 14 and Token = 1 and IdVeiculo = " +
                            std::to_string(perfilNovo.corpo["numero"].toInt())),
              (std::vector<std::vector<std::string>>{{"77"}}));
}

// A save whose commit went out as the connection dropped: the server asks
// on a connection of the same login and answers what the database holds,
// or that it could not be told, never the one for the other.
TEST(Servidor, CommitSemResposta) {
    if (SgbdDoTeste() != Sgbd::Postgresql) GTEST_SKIP() << "o proxy fica na frente do PostgreSQL";
    struct Caso {
        const char *nome;
        Corte::Quando quando;
        bool recusaDepois;
        int status;
        const char *tipo;
        bool gravou;
    };
    const Caso casos[] = {
        {"resposta perdida", Corte::Quando::DepoisDaResposta, false, 200, "", true},
        {"commit perdido", Corte::Quando::AntesDoCommit, false, 503, "nao-gravada", false},
        {"resposta perdida e servidor inalcançável", Corte::Quando::DepoisDaResposta, true, 503, "sem-resposta", true},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        const Banco b = NovoBanco(Conteudo::Demo);
        Corte corte(caso.quando, caso.recusaDepois);
        Banco atras = b;
        atras.textoConexao = corte.Texto(b.textoConexao);
        ServidorEmTeste servidor(atras);
        Cliente c(servidor);
        ASSERT_EQ(c.Entra().status, 201);
        const Resposta r = c.Post("/api/v1/gravacoes", Gravacao(100022, {Campo(16, 1, "45", "120")}));
        EXPECT_TRUE(corte.Cortou());
        EXPECT_EQ(r.status, caso.status) << r.Texto();
        EXPECT_EQ(r.Tipo(), caso.tipo) << r.Texto();
        // What it cannot tell names the save, for the history.
        EXPECT_EQ(r.corpo["gravacao"].isString(), std::string(caso.tipo) == "sem-resposta") << r.Texto();
        EXPECT_EQ(ValorGuardado(b, 100022, 16, 1) == "45", caso.gravou);
    }
}

// Profiles: created from values (checked first), deleted only under the name
// the client saw; read back from the database.
TEST(Servidor, PerfisCriaEApaga) {
    const Banco b = NovoBanco(Conteudo::Demo);
    ServidorEmTeste servidor(b);
    Cliente c(servidor);
    ASSERT_EQ(c.Entra().status, 201);
    const int antes = std::stoi(Linhas(b, "select count(*) from tPadrao").at(0).at(0));
    const QJsonArray campos{QJsonObject{{"secao", 14}, {"token", 1}, {"valor", "77"}}};
    const Resposta ruim =
        c.Post("/api/v1/perfis",
               {{"nome", "Noturno"},
                {"campos", QJsonArray{QJsonObject{{"secao", 14}, {"token", 1}, {"valor", "abc"}}}}});
    EXPECT_EQ(ruim.status, 422) << ruim.Texto();
    EXPECT_EQ(std::stoi(Linhas(b, "select count(*) from tPadrao").at(0).at(0)), antes);

    const Resposta criado = c.Post("/api/v1/perfis", {{"nome", U("Noturno <b>é</b>")}, {"campos", campos}});
    ASSERT_EQ(criado.status, 201) << criado.Texto();
    const int numero = criado.corpo["numero"].toInt();
    const std::string caminho = "/api/v1/perfis/" + std::to_string(numero);
    const Resposta lido = c.Get(caminho);
    ASSERT_EQ(lido.status, 200) << lido.Texto();
    EXPECT_EQ(lido.corpo["alvo"]["nome"].toString(), U("Noturno <b>é</b>"));
    EXPECT_EQ(CampoDe(lido, 14, 1)["valor"].toString(), "77");

    const Resposta outroNome = c.Delete(caminho + "?nome=Outro");
    EXPECT_NE(outroNome.status, 200) << outroNome.Texto();
    EXPECT_EQ(c.Get(caminho).status, 200);
    const Resposta apagado = c.Delete(caminho);
    ASSERT_EQ(apagado.status, 200) << apagado.Texto();
    EXPECT_EQ(c.Get(caminho).status, 404);
    EXPECT_EQ(std::stoi(Linhas(b, "select count(*) from tPadrao").at(0).at(0)), antes);
    EXPECT_EQ(Linhas(b, "select count(*) from tConfVeiculo where Status = 'F' and IdVeiculo = " +
                            std::to_string(numero))
                  .at(0)
                  .at(0),
              "0");
}

// The page sends the tracker and firmware it showed: edits made under them
// are not saved once the vehicle has others.
TEST(Servidor, GravacaoDeUmVeiculoQueMudou) {
    const Banco b = NovoBanco(Conteudo::Demo);
    ServidorEmTeste servidor(b);
    Cliente c(servidor);
    ASSERT_EQ(c.Entra().status, 201);
    const Resposta lido = c.Get("/api/v1/veiculos/100022");
    ASSERT_EQ(lido.status, 200) << lido.Texto();
    const int rastreador = lido.corpo["alvo"]["rastreador"].toInt();
    const QJsonObject mostrado{{"rastreador", rastreador}, {"versao", lido.corpo["alvo"]["versao"]}};
    const std::string antes = ValorGuardado(b, 100022, 16, 1);
    QJsonObject pedido = Gravacao(100022, {Campo(16, 1, "45", QString::fromStdString(antes))});
    pedido["carregado"] = mostrado;
    ExecutaCli(b, "update tVeiculo set Versao = '9.9' where IdTerminal = 100022");
    const Resposta recusada = c.Post("/api/v1/gravacoes", pedido);
    EXPECT_EQ(recusada.status, 409) << recusada.Texto();
    EXPECT_EQ(recusada.Tipo(), "veiculo-mudou");
    EXPECT_TRUE(recusada.corpo["mensagem"].toString().contains(U("o firmware mudou de "))) << recusada.Texto();
    EXPECT_EQ(ValorGuardado(b, 100022, 16, 1), antes);

    // Looked up again, the page shows the new firmware and the save goes through.
    pedido["carregado"] = QJsonObject{{"rastreador", rastreador}, {"versao", "9.9"}};
    const Resposta gravada = c.Post("/api/v1/gravacoes", pedido);
    EXPECT_EQ(gravada.status, 200) << gravada.Texto();
    EXPECT_EQ(ValorGuardado(b, 100022, 16, 1), "45");
    // The tracker as stored (1410) is the one shown (1310).
    pedido["campos"] = QJsonArray{Campo(16, 1, "46", "45")};
    pedido["carregado"] = QJsonObject{{"rastreador", 1410}, {"versao", "9.9"}};
    const Resposta comoGuardado = c.Post("/api/v1/gravacoes", pedido);
    EXPECT_EQ(comoGuardado.status, 200) << comoGuardado.Texto();
    EXPECT_EQ(ValorGuardado(b, 100022, 16, 1), "46");

    struct Caso {
        const char *nome;
        QJsonObject pedido;
        int status;
        const char *tipo;
    };
    const QJsonObject ducato{{"rastreador", 1310}, {"versao", "2.9"}};
    const Caso casos[] = {
        {"tipo errado", QJsonObject{{"rastreador", "454"}}, 400, "entrada"},
        // Not editable when it was shown, and still the same: refused as such, not as changed.
        {"não editável", QJsonObject{{"alvo", QJsonObject{{"tipo", "veiculo"}, {"numero", 100011}}},
                                    {"campos", QJsonArray{Campo(16, 1, "45", "")}}, {"carregado", ducato}},
         422, "nao-editavel"},
        {"perfil", QJsonObject{{"alvo", QJsonObject{{"tipo", "perfil"}, {"numero", -1}}},
                               {"campos", QJsonArray{Campo(16, 1, "45", "")}}, {"carregado", ducato}},
         400, "entrada"},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        QJsonObject corpo = caso.pedido.contains("alvo") ? caso.pedido : pedido;
        if (!caso.pedido.contains("alvo")) corpo["carregado"] = caso.pedido;
        const auto antes = Estado(b);
        const Resposta r = c.Post("/api/v1/gravacoes", corpo);
        EXPECT_EQ(r.status, caso.status) << r.Texto();
        EXPECT_EQ(r.Tipo(), caso.tipo) << r.Texto();
        EXPECT_EQ(Estado(b), antes);
    }
}

// A vehicle changed while its save waited for the owner's lock: the save,
// batched or one statement at a time, reads it again once it holds the lock.
TEST(Servidor, VeiculoMudaEnquantoAGravacaoEspera) {
    if (SgbdDoTeste() != Sgbd::Postgresql) GTEST_SKIP() << "a trava do dono é do PostgreSQL";
    for (const char *lotes : {"sim", "nao"}) {
        SCOPED_TRACE(lotes);
        const Banco b = NovoBanco(Conteudo::Demo);
        ServidorEmTeste servidor(b, {{"TARVIK_LOTES", lotes}});
        Cliente c(servidor);
        ASSERT_EQ(c.Entra().status, 201);
        const std::string antes = ValorGuardado(b, 100022, 16, 1);
        QJsonObject pedido = Gravacao(100022, {Campo(16, 1, "45", QString::fromStdString(antes))});
        pedido["carregado"] = QJsonObject{{"rastreador", 1310}, {"versao", "2.10"}};
        ClienteSegurado trava(b);
        trava.Envia("select pg_advisory_lock(100022, ascii('P'));");
        EsperaQue(b, TravasConsultivas(b), 1, "a trava do veículo 100022");
        Resposta r;
        std::thread t([&] { r = c.Post("/api/v1/gravacoes", pedido); });
        EsperaQue(b, EsperandoTrava(b), 1, "a gravação esperando a trava do veículo");
        ExecutaCli(b, "update tVeiculo set Versao = '2.9' where IdTerminal = 100022");
        trava.Termina();
        t.join();
        EXPECT_EQ(r.status, 409) << r.Texto();
        EXPECT_EQ(r.Tipo(), "veiculo-mudou") << r.Texto();
        EXPECT_EQ(ValorGuardado(b, 100022, 16, 1), antes);
        // Looked up again as the message asks, it is shown as it is now: not editable.
        const Resposta deNovo = c.Get("/api/v1/veiculos/100022");
        ASSERT_EQ(deNovo.status, 200) << deNovo.Texto();
        EXPECT_EQ(deNovo.corpo["alvo"]["versao"].toString(), "2.9");
        EXPECT_FALSE(deNovo.corpo["alvo"]["editavel"].toBool()) << deNovo.Texto();
    }
}

// Two creations at once choose the same free number: the later one takes
// another number instead of blaming its name.
TEST(Servidor, PerfilCriadoAoMesmoTempoQueOutro) {
    const Banco b = NovoBanco(Conteudo::Demo);
    if (b.sgbd != Sgbd::Postgresql) GTEST_SKIP() << "SQLite tem um só escritor por vez";
    int livre = -1; // the number a creation chooses: from -1 down, the first one not in use
    for (const auto &linha : Linhas(b, "select IdPadrao from tPadrao where IdPadrao < 0 order by IdPadrao desc"))
        if (std::stoi(linha[0]) == livre) --livre;
    ServidorEmTeste servidor(b);
    Cliente c(servidor);
    ASSERT_EQ(c.Entra().status, 201);
    ClienteSegurado outro(b);
    outro.Envia("begin; insert into tPadrao (IdPadrao, Nome) values (" + std::to_string(livre) + ", 'Concorrente');");
    EsperaQue(b, TransacaoAberta(b), 1, "a outra criação de perfil, aberta");
    Resposta criado;
    std::thread t([&] {
        criado = c.Post("/api/v1/perfis", {{"nome", "Noturno"},
                                          {"campos", QJsonArray{QJsonObject{{"secao", 14}, {"token", 1}, {"valor", "77"}}}}});
    });
    EsperaQue(b, EsperandoTrava(b), 1, "a criação esperando pelo número que a outra tomou");
    outro.Envia("commit;");
    outro.Termina();
    t.join();
    ASSERT_EQ(criado.status, 201) << criado.Texto();
    const int numero = criado.corpo["numero"].toInt();
    EXPECT_LT(numero, livre);
    EXPECT_EQ(Linhas(b, "select Nome from tPadrao where IdPadrao = " + std::to_string(livre)).at(0).at(0), "Concorrente");
    EXPECT_EQ(Linhas(b, "select Nome from tPadrao where IdPadrao = " + std::to_string(numero)).at(0).at(0), "Noturno");
    EXPECT_EQ(Conta(b, "select count(*) from tConfVeiculo where Status = 'F' and Secao = 14 and Token = 1 and Valor = '77' "
                       "and IdVeiculo = " + std::to_string(numero)),
              1);
}

// A database that does not answer at start cannot tell whether it has
// logins: the server must not open a port where anyone would get in.
TEST(Servidor, BancoQueNaoRespondeNaoAbreAPorta) {
    QProcess processo;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString dir = QString::fromStdString(DiretorioTemporario());
    env.insert("XDG_CONFIG_HOME", dir);
    env.insert("TARVIK_CONEXAO", "Driver=SQLite3;Database=" + dir + "/ainda/nao/existe.db");
    env.insert("TARVIK_SERVIDOR_ENDERECO", "0.0.0.0");
    env.insert("TARVIK_SERVIDOR_PORTA", "0");
    processo.setProcessEnvironment(env);
    processo.setWorkingDirectory(dir);
    processo.start(TARVIK_SERVIDOR, {});
    ASSERT_TRUE(processo.waitForFinished(60000)) << "o servidor abriu a porta";
    EXPECT_EQ(processo.exitCode(), 3);
    EXPECT_TRUE(QString::fromUtf8(processo.readAllStandardError()).contains(U("não respondeu")));
    EXPECT_TRUE(processo.readAllStandardOutput().isEmpty());
}

// Each session holds a database connection: one login may not take them all.
TEST(Servidor, SessoesDeUmLoginTemLimite) {
    const Banco b = NovoBanco(Conteudo::Demo);
    ServidorEmTeste servidor(b);
    std::vector<std::unique_ptr<Cliente>> clientes;
    for (int i = 0; i < 16; ++i) {
        clientes.push_back(std::make_unique<Cliente>(servidor));
        ASSERT_EQ(clientes.back()->Entra().status, 201) << i;
    }
    Cliente demais(servidor);
    const Resposta r = demais.Entra();
    EXPECT_EQ(r.status, 429) << r.Texto();
    EXPECT_EQ(r.Tipo(), "sessoes");
    // Leaving one makes room for the next.
    ASSERT_EQ(clientes.front()->Delete("/api/v1/sessao").status, 200);
    EXPECT_EQ(demais.Entra().status, 201);
}

// Logging in takes JSON only: a form of another site cannot log this browser in.
TEST(Servidor, EntradaSoComJson) {
    const Banco b = NovoBanco(Conteudo::Demo);
    ServidorEmTeste servidor(b);
    httplib::Client http("127.0.0.1", servidor.Porta());
    const std::string corpo = servidor.ComLogins()
                                  ? "{\"login\": \"" + LoginDoTeste().toStdString() + "\", \"senha\": \"x\"}"
                                  : "{\"token\": \"" + servidor.Entrada() + "\"}";
    const httplib::Result r = http.Post("/api/v1/sessao", corpo, "text/plain");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 415) << r->body;
    EXPECT_EQ(r->get_header_value("Set-Cookie"), "");
}

namespace {

QString IdDaGravacao(Cliente &c, int veiculo, const char *campo) {
    const Resposta r = c.Get("/api/v1/veiculos/" + std::to_string(veiculo) + "/historico?campo=" + campo);
    const QJsonArray linhas = r.corpo["linhas"].toArray();
    return linhas.isEmpty() ? QString() : linhas[0]["gravacao"].toString();
}

QJsonObject Restauracao(int veiculo, const QString &gravacao, bool simular = false, bool sobrescrever = false) {
    return {{"alvo", Alvo(veiculo)}, {"gravacao", gravacao}, {"simular", simular}, {"sobrescrever", sobrescrever}};
}

} // namespace

// An owner's history, one row per changed field, filtered and paged; what is
// not there is 404, what is not a field or a date is 400.
TEST(Servidor, Historico) {
    const Banco b = NovoBanco(Conteudo::Demo);
    ServidorEmTeste servidor(b);
    Cliente c(servidor);
    EXPECT_EQ(c.Get("/api/v1/veiculos/100000/historico").status, 401);
    ASSERT_EQ(c.Entra().status, 201);
    ASSERT_EQ(
        c.Post("/api/v1/gravacoes", Gravacao(100000, {Campo(14, 1, "200", "30"), Campo(14, 2, "0", "1")}))
            .status,
        200);
    const Resposta todas = c.Get("/api/v1/veiculos/100000/historico");
    ASSERT_EQ(todas.status, 200) << todas.Texto();
    ASSERT_EQ(todas.corpo["total"].toInt(), 2) << todas.Texto();
    const QJsonObject linha = todas.corpo["linhas"].toArray()[0].toObject();
    EXPECT_EQ(linha["origem"].toString(), "servidor");
    EXPECT_FALSE(linha["gravacao"].toString().isEmpty());
    const Resposta campo = c.Get("/api/v1/veiculos/100000/historico?campo=14.1");
    ASSERT_EQ(campo.corpo["total"].toInt(), 1) << campo.Texto();
    const QJsonObject c14_1 = campo.corpo["linhas"].toArray()[0].toObject();
    EXPECT_EQ(c14_1["antes"].toString(), "30");
    EXPECT_EQ(c14_1["depois"].toString(), "200");
    EXPECT_EQ(c14_1["legenda"].toString(), U("Tempo de Ignição Ligada"));
    const Resposta pagina = c.Get("/api/v1/veiculos/100000/historico?tamanho=1&pagina=2");
    EXPECT_EQ(pagina.corpo["linhas"].toArray().size(), 1) << pagina.Texto();
    EXPECT_EQ(pagina.corpo["total"].toInt(), 2);
    EXPECT_EQ(c.Get("/api/v1/veiculos/100000/historico?desde=2999-01-01").corpo["total"].toInt(), 0);
    EXPECT_EQ(c.Get("/api/v1/perfis/-1/historico").status, 200);

    struct Caso {
        std::string caminho;
        int status;
        const char *tipo;
    };
    for (const Caso &caso : {Caso{"/api/v1/veiculos/999999/historico", 404, "nao-encontrado"},
                             Caso{"/api/v1/perfis/-999/historico", 404, "nao-encontrado"},
                             Caso{"/api/v1/veiculos/100000/historico?campo=14", 400, "entrada"},
                             Caso{"/api/v1/veiculos/100000/historico?campo=14.777", 400, "entrada"},
                             Caso{"/api/v1/veiculos/100000/historico?desde=ontem", 400, "entrada"},
                             Caso{"/api/v1/veiculos/100000/historico?tamanho=0", 400, "entrada"}}) {
        SCOPED_TRACE(caso.caminho);
        const Resposta r = c.Get(caso.caminho);
        EXPECT_EQ(r.status, caso.status) << r.Texto();
        EXPECT_EQ(r.Tipo(), caso.tipo);
    }
}

// A restore writes the values from before the save, as a save of its own; a
// dry run, a refusal or a missing CSRF token writes nothing; a field gone
// from the catalogue is named in the answer and keeps its value.
TEST(Servidor, Restauracao) {
    const Banco b = NovoBanco(Conteudo::Demo);
    QString gravacao;
    const std::string antes14_9 = ValorGuardado(b, 100000, 14, 9);
    {
        ServidorEmTeste servidor(b);
        Cliente c(servidor);
        EXPECT_EQ(c.Post("/api/v1/restauracoes", Restauracao(100000, "x")).status, 401);
        ASSERT_EQ(c.Entra().status, 201);
        const Resposta gravada = c.Post(
            "/api/v1/gravacoes", Gravacao(100000, {Campo(14, 1, "200", "30"),
                                                   Campo(14, 9, "110", QString::fromStdString(antes14_9))}));
        ASSERT_EQ(gravada.status, 200) << gravada.Texto();
        gravacao = IdDaGravacao(c, 100000, "14.1");
        ASSERT_FALSE(gravacao.isEmpty());

        const Resposta simulada = c.Post("/api/v1/restauracoes", Restauracao(100000, gravacao, true));
        ASSERT_EQ(simulada.status, 200) << simulada.Texto();
        EXPECT_EQ(simulada.corpo["alteracoes"].toInt(), 2);
        EXPECT_TRUE(simulada.corpo["mensagem"].toString().startsWith(U("Simulação"))) << simulada.Texto();

        struct Caso {
            QJsonObject corpo;
            int status;
            const char *tipo;
        };
        for (const Caso &caso : {Caso{Restauracao(100000, "nada"), 404, "nao-encontrado"},
                                 Caso{Restauracao(999999, gravacao), 404, "nao-encontrado"},
                                 Caso{{{"alvo", Alvo(100000)}}, 400, "entrada"},
                                 Caso{{{"alvo", Alvo(100000)}, {"gravacao", 7}}, 400, "entrada"}}) {
            SCOPED_TRACE(QJsonDocument(caso.corpo).toJson().toStdString());
            const Resposta r = c.Post("/api/v1/restauracoes", caso.corpo);
            EXPECT_EQ(r.status, caso.status) << r.Texto();
            EXPECT_EQ(r.Tipo(), caso.tipo);
        }
        // A later save changed 14.1 again: the restore names it and writes
        // nothing, dry run or not, unless asked to write over it.
        ASSERT_EQ(c.Post("/api/v1/gravacoes", Gravacao(100000, {Campo(14, 1, "150", "200")})).status, 200);
        for (const bool simular : {true, false}) {
            const Resposta depois = c.Post("/api/v1/restauracoes", Restauracao(100000, gravacao, simular));
            ASSERT_EQ(depois.status, 409) << depois.Texto();
            EXPECT_EQ(depois.Tipo(), "divergencia");
            const QJsonArray campos = depois.corpo["campos"].toArray();
            ASSERT_EQ(campos.size(), 1) << depois.Texto();
            EXPECT_EQ(campos[0]["token"].toInt(), 1);
            EXPECT_EQ(campos[0]["carregado"].toString(), "200");
            EXPECT_EQ(campos[0]["atual"].toString(), "150");
            // Who made the later save, as a refused save names it.
            const QString autor = campos[0]["autor"].toString();
            EXPECT_TRUE(autor.contains('@')) << depois.Texto();
            EXPECT_TRUE(depois.corpo["mensagem"].toString().contains(autor)) << depois.Texto();
        }
        EXPECT_EQ(c.Post("/api/v1/restauracoes", Restauracao(100000, gravacao, true, true)).status, 200);
        c.mandaCsrf = false;
        EXPECT_EQ(c.Post("/api/v1/restauracoes", Restauracao(100000, gravacao)).status, 403);
        EXPECT_EQ(ValorGuardado(b, 100000, 14, 1), "150");
        EXPECT_EQ(ValorGuardado(b, 100000, 14, 9), "110");
    }
    // The catalogue is read when a session opens: a new server sees 14.9 gone.
    ExecutaCli(b, "delete from tVeiculoConfig where Secao = 14 and Token = 9");
    ServidorEmTeste servidor(b);
    Cliente c(servidor);
    ASSERT_EQ(c.Entra().status, 201);
    const Resposta restaurada = c.Post("/api/v1/restauracoes", Restauracao(100000, gravacao, false, true));
    ASSERT_EQ(restaurada.status, 200) << restaurada.Texto();
    EXPECT_EQ(restaurada.corpo["alteracoes"].toInt(), 1);
    const QJsonArray fora = restaurada.corpo["fora_do_catalogo"].toArray();
    ASSERT_EQ(fora.size(), 1) << restaurada.Texto();
    EXPECT_EQ(fora[0]["secao"].toInt(), 14);
    EXPECT_EQ(fora[0]["token"].toInt(), 9);
    EXPECT_TRUE(restaurada.corpo["aviso"].toString().contains(U("não restaurados: 14.9")))
        << restaurada.Texto();
    EXPECT_EQ(ValorGuardado(b, 100000, 14, 1), "30");
    EXPECT_EQ(ValorGuardado(b, 100000, 14, 9), "110");
    const Resposta historico = c.Get("/api/v1/veiculos/100000/historico?campo=14.1");
    EXPECT_EQ(historico.corpo["linhas"].toArray().at(0)["origem"].toString(), "restauracao")
        << historico.Texto();
    // Restored again: nothing left to change, and nothing later to undo.
    const Resposta outraVez = c.Post("/api/v1/restauracoes", Restauracao(100000, gravacao));
    ASSERT_EQ(outraVez.status, 200) << outraVez.Texto();
    EXPECT_EQ(outraVez.corpo["alteracoes"].toInt(), 0);
}

namespace {

// The file as the server sends it, byte for byte.
std::string Baixa(ServidorEmTeste &servidor, const Cliente &c, const std::string &caminho, int &status) {
    httplib::Client http("127.0.0.1", servidor.Porta());
    const httplib::Result r = http.Get(caminho, {{"Cookie", c.cookie}});
    status = r ? r->status : 0;
    return r ? r->body : std::string();
}

// The moment of the export is the one line that may differ between two.
std::string SemMomento(std::string texto) {
    return QString::fromStdString(texto)
        .replace(QRegularExpression(R"("exportado_em": "[^"]*")"), R"("exportado_em": "")")
        .toStdString();
}

QJsonObject Diferenca(int numero, const QString &arquivo) {
    return {{"alvo", Alvo(numero)}, {"arquivo", arquivo}};
}

} // namespace

// A vehicle's file is the one tarvik-cli exportar writes; a file compared
// with a vehicle gives its differences and its validation, and writes nothing.
TEST(Servidor, ArquivoEDiferencas) {
    const Banco b = NovoBanco(Conteudo::Demo);
    ServidorEmTeste servidor(b);
    Cliente c(servidor);
    int status = 0;
    Baixa(servidor, c, "/api/v1/veiculos/100000/arquivo", status);
    EXPECT_EQ(status, 401);
    EXPECT_EQ(c.Post("/api/v1/diferencas", Diferenca(100000, "{}")).status, 401);
    ASSERT_EQ(c.Entra().status, 201);

    const std::string arquivo = Baixa(servidor, c, "/api/v1/veiculos/100000/arquivo", status);
    ASSERT_EQ(status, 200) << arquivo;
    const Execucao cli = RodaCli(b, {"exportar", "100000"});
    ASSERT_EQ(cli.status, 0) << cli.erro.toStdString();
    EXPECT_EQ(SemMomento(arquivo), SemMomento(cli.saida.toStdString()));
    Baixa(servidor, c, "/api/v1/veiculos/999999/arquivo", status);
    EXPECT_EQ(status, 404);
    Baixa(servidor, c, "/api/v1/perfis/-1/arquivo", status);
    EXPECT_EQ(status, 200);

    const QString original = QString::fromStdString(arquivo);
    const Resposta iguais = c.Post("/api/v1/diferencas", Diferenca(100000, original));
    ASSERT_EQ(iguais.status, 200) << iguais.Texto();
    EXPECT_TRUE(iguais.corpo["diferencas"].toArray().isEmpty()) << iguais.Texto();
    EXPECT_TRUE(iguais.corpo["falhas"].toArray().isEmpty()) << iguais.Texto();

    // 14.1 out of its range in the file: one difference, one failure.
    QString mudado = original;
    mudado.replace(QRegularExpression(R"x(("secao": 14, "token": 1, "legenda": "[^"]*", "valor": )"30")x"),
                   R"x(\1"300")x");
    ASSERT_NE(mudado, original);
    const Resposta diferente = c.Post("/api/v1/diferencas", Diferenca(100000, mudado));
    ASSERT_EQ(diferente.status, 200) << diferente.Texto();
    const QJsonArray diferencas = diferente.corpo["diferencas"].toArray();
    ASSERT_EQ(diferencas.size(), 1) << diferente.Texto();
    EXPECT_EQ(diferencas[0]["arquivo"].toString(), "300");
    EXPECT_EQ(diferencas[0]["atual"].toString(), "30");
    ASSERT_EQ(diferente.corpo["falhas"].toArray().size(), 1) << diferente.Texto();
    EXPECT_EQ(diferente.corpo["falhas"].toArray().at(0)["mensagem"].toString(),
              U("Tempo de ignição: use de 0 a 255 s"));
    EXPECT_EQ(ValorGuardado(b, 100000, 14, 1), "30");

    struct Caso {
        QJsonObject corpo;
        int status;
        const char *tipo;
    };
    QString desconhecido = original;
    desconhecido.replace(QRegularExpression(R"("secao": 14, "token": 1,)"), R"("secao": 14, "token": 777,)");
    for (const Caso &caso :
         {Caso{Diferenca(999999, original), 404, "nao-encontrado"},
          Caso{Diferenca(100000, "{"), 400, "entrada"},
          Caso{Diferenca(100000, R"({"formato": "outro", "versao": 1, "campos": []})"), 400, "entrada"},
          Caso{Diferenca(100000, desconhecido), 400, "entrada"},
          Caso{{{"alvo", Alvo(100000)}}, 400, "entrada"}}) {
        SCOPED_TRACE(caso.corpo["arquivo"].toString().left(40).toStdString());
        const Resposta r = c.Post("/api/v1/diferencas", caso.corpo);
        EXPECT_EQ(r.status, caso.status) << r.Texto();
        EXPECT_EQ(r.Tipo(), caso.tipo);
    }
    c.mandaCsrf = false;
    EXPECT_EQ(c.Post("/api/v1/diferencas", Diferenca(100000, original)).status, 403);
}

// The page's files, when Pagina names their folder: the types that a module
// script needs and a policy that runs no inline script; nothing outside the
// folder; the API beside them as before; the demo's link lands on the page.
TEST(Servidor, PaginaServida) {
    const Banco b = NovoBanco(Conteudo::Demo);
    ServidorEmTeste servidor(b, {{"TARVIK_SERVIDOR_PAGINA", QString::fromStdString(Fonte("web"))}});
    httplib::Client http("127.0.0.1", servidor.Porta());
    struct Caso {
        const char *caminho;
        const char *tipo;
    };
    for (const Caso &caso : {Caso{"/", "text/html; charset=utf-8"},
                             Caso{"/js/principal.js", "text/javascript; charset=utf-8"},
                             Caso{"/estilo.css", "text/css; charset=utf-8"}}) {
        SCOPED_TRACE(caso.caminho);
        const httplib::Result r = http.Get(caso.caminho);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 200);
        EXPECT_EQ(r->get_header_value("Content-Type"), caso.tipo);
        EXPECT_EQ(r->get_header_value("X-Content-Type-Options"), "nosniff");
        const std::string politica = r->get_header_value("Content-Security-Policy");
        EXPECT_NE(politica.find("script-src 'self'"), std::string::npos) << politica;
        EXPECT_EQ(politica.find("unsafe-inline"), std::string::npos) << politica;
    }
    for (const char *fora : {"/../CMakeLists.txt", "/%2e%2e/CMakeLists.txt", "/js/../../README.md"}) {
        const httplib::Result r = http.Get(fora);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 404) << fora;
    }
    const httplib::Result api = http.Get("/api/v1/veiculos");
    ASSERT_TRUE(api);
    EXPECT_EQ(api->status, 401);

    if (servidor.ComLogins()) return;
    const httplib::Result link = http.Get("/entrar?token=" + servidor.Entrada());
    ASSERT_TRUE(link);
    EXPECT_EQ(link->status, 303);
    EXPECT_EQ(link->get_header_value("Location"), "/");
    EXPECT_NE(link->get_header_value("Set-Cookie").find("HttpOnly"), std::string::npos);
}

// A folder that is not there is said at start, and the API works without the page.
TEST(Servidor, PaginaSemPasta) {
    const Banco b = NovoBanco(Conteudo::Demo);
    ServidorEmTeste servidor(b, {{"TARVIK_SERVIDOR_PAGINA", "/nao/existe/web"}});
    httplib::Client http("127.0.0.1", servidor.Porta());
    const httplib::Result r = http.Get("/");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 404);
    EXPECT_TRUE(servidor.Erros().contains(U("a pasta da página (Pagina) não existe: /nao/existe/web")));
}

// A file written into a vehicle, as tarvik-cli gravar --arquivo: only what
// differs is saved, in the history under the session's name; a value its
// checks refuse saves nothing, and the corrected file then goes through.
TEST(Servidor, Importacao) {
    const Banco b = NovoBanco(Conteudo::Demo);
    ServidorEmTeste servidor(b);
    Cliente c(servidor);
    ASSERT_EQ(c.Entra().status, 201);
    int status = 0;
    const QString original = QString::fromStdString(Baixa(servidor, c, "/api/v1/veiculos/100000/arquivo", status));
    ASSERT_EQ(status, 200);
    auto com141 = [&](const char *valor) {
        QString texto = original;
        texto.replace(QRegularExpression(R"x(("secao": 14, "token": 1, "legenda": "[^"]*", "valor": )"30")x"),
                      QString(R"x(\1"%1")x").arg(valor));
        return QJsonObject{{"alvo", Alvo(100000)}, {"arquivo", texto}};
    };
    const int historico = Conta(b, "select count(*) from tConfHistorico");

    const Resposta igual = c.Post("/api/v1/importacoes", {{"alvo", Alvo(100000)}, {"arquivo", original}});
    ASSERT_EQ(igual.status, 200) << igual.Texto();
    EXPECT_EQ(igual.corpo["alteracoes"].toInt(), 0);

    const Resposta recusada = c.Post("/api/v1/importacoes", com141("300"));
    EXPECT_EQ(recusada.status, 422) << recusada.Texto();
    EXPECT_EQ(recusada.corpo["falhas"].toArray().at(0)["token"].toInt(), 1);
    EXPECT_EQ(ValorGuardado(b, 100000, 14, 1), "30");
    EXPECT_EQ(Conta(b, "select count(*) from tConfHistorico"), historico);

    const Resposta gravada = c.Post("/api/v1/importacoes", com141("44"));
    ASSERT_EQ(gravada.status, 200) << gravada.Texto();
    EXPECT_EQ(gravada.corpo["alteracoes"].toInt(), 1);
    EXPECT_EQ(ValorGuardado(b, 100000, 14, 1), "44");
    EXPECT_EQ(Linhas(b, "select ValorAnterior, ValorNovo, Origem from tConfHistorico where Secao = 14 and Token = 1"),
              (std::vector<std::vector<std::string>>{{"30", "44", "importacao"}}));

    EXPECT_EQ(c.Post("/api/v1/importacoes", {{"alvo", Alvo(999999)}, {"arquivo", original}}).status, 404);
    EXPECT_EQ(c.Post("/api/v1/importacoes", {{"alvo", Alvo(100000)}, {"arquivo", "{"}}).status, 400);
}

// A profile imported into a vehicle, as the page puts it in: every field
// takes the profile's value, those it lacks are emptied and named first;
// nothing is written.
TEST(Servidor, PreviaDaImportacaoDePerfil) {
    const Banco b = NovoBanco(Conteudo::Demo);
    ServidorEmTeste servidor(b);
    Cliente c(servidor);
    EXPECT_EQ(c.Get("/api/v1/veiculos/100000/importacao/-1").status, 401); // no session, no values
    ASSERT_EQ(c.Entra().status, 201);
    const auto antes = Linhas(b, "select * from tConfVeiculo order by 1, 2, 3, 4");
    const Resposta previa = c.Get("/api/v1/veiculos/100000/importacao/-1");
    ASSERT_EQ(previa.status, 200) << previa.Texto();
    EXPECT_EQ(previa.corpo["perfil"]["numero"].toInt(), -1);
    EXPECT_EQ(CampoDe(previa, 14, 1)["valor"].toString(), "20");
    EXPECT_EQ(CampoDe(previa, 14, 2)["valor"].toString(), "");
    QStringList esvaziados;
    for (const QJsonValue &e : previa.corpo["esvaziados"].toArray())
        esvaziados << QString("%1.%2=%3").arg(e["secao"].toInt()).arg(e["token"].toInt()).arg(e["atual"].toString());
    EXPECT_TRUE(esvaziados.contains("14.2=1")) << esvaziados.join(' ').toStdString();
    // 25.4 is kept fixed by the tracker: the page leaves it, so it is not said to be emptied.
    EXPECT_FALSE(esvaziados.join(' ').contains("25.4=")) << esvaziados.join(' ').toStdString();
    EXPECT_TRUE(previa.corpo["aviso"].toString().startsWith(U("A importação esvazia "))) << previa.Texto();
    EXPECT_EQ(Linhas(b, "select * from tConfVeiculo order by 1, 2, 3, 4"), antes);
    EXPECT_EQ(c.Get("/api/v1/veiculos/100000/importacao/-99").status, 404);
    EXPECT_EQ(c.Get("/api/v1/veiculos/999999/importacao/-1").status, 404);
}

// With a certificate and key the server speaks TLS only, and the session's
// cookie is Secure; a key it cannot read keeps it from starting at all.
TEST(Servidor, Tls) {
    const Banco b = NovoBanco(Conteudo::Demo);
    const QString dir = QString::fromStdString(DiretorioTemporario());
    const QString certificado = dir + "/certificado.pem", chave = dir + "/chave.pem";
    ASSERT_EQ(QProcess::execute("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", chave,
                                            "-out", certificado, "-days", "2", "-subj", "/CN=127.0.0.1"}),
              0);
    ServidorEmTeste servidor(b, {{"TARVIK_SERVIDOR_CERTIFICADO", certificado}, {"TARVIK_SERVIDOR_CHAVE", chave}});
    ASSERT_EQ(servidor.Esquema(), "https");
    Cliente c(servidor);
    const Resposta entrada = c.Entra();
    ASSERT_EQ(entrada.status, 201) << entrada.Texto();
    EXPECT_NE(entrada.cabecalhos.find("Set-Cookie")->second.find("; Secure"), std::string::npos);
    EXPECT_EQ(c.Get("/api/v1/veiculos/100000").status, 200);

    httplib::Client claro("127.0.0.1", servidor.Porta());
    claro.set_read_timeout(5, 0);
    const httplib::Result semTls = claro.Get("/api/v1/sessao", {{"Cookie", c.cookie}});
    EXPECT_TRUE(!semTls || semTls->status != 200);

    EXPECT_THROW(ServidorEmTeste(b, {{"TARVIK_SERVIDOR_CERTIFICADO", certificado},
                                     {"TARVIK_SERVIDOR_CHAVE", dir + "/nenhuma.pem"}}),
                 std::runtime_error);
}
