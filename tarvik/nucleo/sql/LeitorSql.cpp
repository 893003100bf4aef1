/*
 * Follows a statement char by char with one state machine per dialect, to tell whether a position
 * is code, a literal, a name or a comment. Avanca hands the char to the handler of the current
 * state, and state is kept between calls, so the text may come in pieces. Where a state's end
 * shows only at the next char, that char is read again as code. Incerto and Erro are never left:
 * the first bars values from then on, the second takes the dialect out of the vote in
 * LeitoresSql::Dentro.
 */
#include "LeitorSql.h"

namespace {

bool Letra(char c) {
    // Plain char may be signed, and bytes from 0x80 up must compare as large values to count as
    // letters.
    const unsigned char u = static_cast<unsigned char>(c);
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_' || u >= 0x80;
}

bool Digito(char c) { return c >= '0' && c <= '9'; }

bool DePalavra(char c) { return Letra(c) || Digito(c) || c == '$'; }

bool FimDeLinha(char c) { return c == '\n' || c == '\r'; }

bool BrancoSqlite(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

} // namespace

void LeitorSql::Avanca(const std::string &texto) {
    for (char c : texto) Avanca(c);
}

void LeitorSql::Avanca(char c) {
    switch (estado) {
    case Estado::Codigo: Codigo(c); break;
    case Estado::Literal: Literal(c); break;
    case Estado::PosLiteralE: PosLiteralE(c); break;
    case Estado::Nome: Nome(c); break;
    case Estado::Linha: Linha(c); break;
    case Estado::Bloco: Bloco(c); break;
    case Estado::TagDolar: TagDolar(c); break;
    case Estado::Dolar: Dolar(c); break;
    case Estado::Variavel: Variavel(c); break;
    case Estado::ParenVariavel: ParenVariavel(c); break;
    case Estado::Incerto:
    case Estado::Erro: break;
    }
}

LeitorSql::Lugar LeitorSql::Onde() const {
    if (estado == Estado::Erro) return Lugar::Erro;
    // After a quote the literal may be over, after a backslash the next char is taken as escaped,
    // and in a bit string a doubled quote would not be read as one. No value can be placed at
    // these points.
    if (estado != Estado::Literal || aspa || barra || bits) return Lugar::Outro;
    return literalE ? Lugar::LiteralE : Lugar::Literal;
}

void LeitorSql::VaiCodigo() {
    estado = Estado::Codigo;
    // Forgets the word before the literal or name just closed; otherwise the e in e"x"'a' would
    // seem to prefix the last quote. Callers that need one of these fields set must do so after
    // this call.
    palavra = Palavra::Nenhuma;
    pendente = aposBloco = 0;
}

void LeitorSql::Codigo(char c) {
    // Both marks last for one char only, so "- -" does not begin a comment.
    const char antes = pendente, bloco = aposBloco;
    pendente = aposBloco = 0;
    if (Tsql() && bloco == '/' && c == '*') {
        estado = Estado::Incerto; // "*/*": whether T-SQL reads the slash twice is not known
        return;
    }
    if (antes == '-' && c == '-') {
        estado = Estado::Linha;
        return;
    }
    if (antes == '/' && c == '*') {
        estado = Estado::Bloco;
        profundidade = 1;
        anteriorBloco = 0;
        parBloco = '*';
        return;
    }
    Conta(antes, c);
    switch (c) {
    case '-':
    case '/': pendente = c; break;
    case '\'': return AbreLiteral();
    case '"': return AbreNome('"', true);
    case '[':
        // T-SQL doubles "]" inside the name, SQLite ends at the first one, and in PostgreSQL "["
        // is an ordinary char.
        if (lexico != Lexico::Postgres) return AbreNome(']', lexico != Lexico::Sqlite);
        break;
    case '`':
        if (lexico == Lexico::Sqlite) return AbreNome('`', true);
        break;
    case '$':
        // After a name the "$" belongs to it: a$b$ opens no dollar quote.
        if (lexico == Lexico::Postgres && palavra == Palavra::Nenhuma) {
            estado = Estado::TagDolar;
            tag.clear();
            return;
        }
        if (lexico == Lexico::Postgres && palavra == Palavra::Numero) {
            estado = Estado::Incerto; // "1$$": a number then a dollar quote, or trailing junk
            return;
        }
        if (lexico == Lexico::Sqlite && palavra == Palavra::Nenhuma) return AbreVariavel();
        break;
    case '@':
    case '#':
    case ':':
        if (lexico == Lexico::Sqlite) return AbreVariavel();
        break;
    }
    Marca(c);
}

// A '-' or '/' that began no comment was an operator. Every blank of any
// dialect counts as one, so that a text is never taken for more than it is.
void LeitorSql::Conta(char antes, char c) {
    if (antes != 0) conteudo = true;
    if (c == ';')
        ++separadores;
    else if (c != '-' && c != '/' && !BrancoSqlite(c))
        conteudo = true;
}

// Follows the word being read: PostgreSQL's E'' and $$ depend on it.
void LeitorSql::Marca(char c) {
    if (!DePalavra(c)) {
        palavra = Palavra::Nenhuma;
        return;
    }
    if (palavra == Palavra::Nenhuma) {
        // The first char fixes the kind of the whole word, so "1e" remains a number.
        palavra = Digito(c) ? Palavra::Numero : Palavra::Nome;
        tamanho = 0;
    }
    ++tamanho;
    ultima = c;
}

// x'..' in SQLite, x'..' and b'..' in PostgreSQL: a single letter right before the quote.
bool LeitorSql::PrefixoDeBits() const {
    if (palavra != Palavra::Nome || tamanho != 1) return false;
    const char letra = static_cast<char>(ultima | 0x20);
    if (lexico == Lexico::Sqlite) return letra == 'x';
    return lexico == Lexico::Postgres && (letra == 'x' || letra == 'b');
}

void LeitorSql::AbreLiteral() {
    bits = PrefixoDeBits();
    bool e = false;
    if (lexico == Lexico::Postgres && palavra != Palavra::Nenhuma && (ultima == 'e' || ultima == 'E')) {
        if (palavra == Palavra::Numero) {
            estado = Estado::Incerto; // "1e'": versions differ on the E
            return;
        }
        // Only a lone E is a prefix: E'a' has length 1, while like'a' also ends in e but opens a
        // plain literal.
        e = tamanho == 1;
    }
    estado = Estado::Literal;
    literalE = e;
    aspa = barra = false;
}

void LeitorSql::AbreNome(char fim, bool dobra) {
    estado = Estado::Nome;
    fimNome = fim;
    dobraNome = dobra;
    fimPendente = false;
}

void LeitorSql::AbreVariavel() {
    estado = Estado::Variavel;
    nomeVariavel = 0;
    doisPontos = false;
}

void LeitorSql::Literal(char c) {
    if (bits) {
        if (c != '\'') return;
        if (lexico != Lexico::Postgres) return VaiCodigo();
        estado = Estado::PosLiteralE;
        viuLinha = traco = comentario = false;
        return;
    }
    // The char after a backslash is skipped even when it is a quote, so E'it\'s' goes on to its
    // last quote.
    if (barra) {
        barra = false;
        return;
    }
    // The previous quote is judged now: a second one makes it a doubled quote and the literal goes
    // on; otherwise it had closed the literal.
    if (aspa) {
        aspa = false;
        if (c == '\'') return;
        if (literalE) {
            estado = Estado::PosLiteralE;
            viuLinha = traco = comentario = false;
            return PosLiteralE(c);
        }
        VaiCodigo();
        return Codigo(c);
    }
    if (c == '\'') aspa = true;
    else if (literalE && c == '\\') barra = true;
}

// PostgreSQL goes on with the same E'' or bit-string literal after blanks holding a newline.
void LeitorSql::PosLiteralE(char c) {
    if (comentario) {
        if (FimDeLinha(c)) {
            comentario = false;
            viuLinha = true;
        }
        return;
    }
    // A "--" comment is allowed between the parts, and its line end supplies the needed newline. A
    // lone "-" was an operator and ends the wait.
    if (traco) {
        traco = false;
        if (c == '-') {
            comentario = true;
            return;
        }
    } else if (c == ' ' || c == '\t' || c == '\f') {
        return;
    } else if (FimDeLinha(c)) {
        viuLinha = true;
        return;
    } else if (c == '-') {
        traco = true;
        return;
    } else if (c == '\'' && viuLinha) {
        // literalE and bits keep the values of the first part, so the continued literal follows
        // the same rules.
        estado = Estado::Literal;
        aspa = barra = false;
        return;
    } else if (c == '\v' && viuLinha) {
        estado = Estado::Incerto; // a blank here only from PostgreSQL 16 on
        return;
    }
    VaiCodigo();
    Codigo(c);
}

void LeitorSql::Nome(char c) {
    if (fimPendente) {
        fimPendente = false;
        if (c == fimNome) return;
        VaiCodigo();
        return Codigo(c);
    }
    if (c != fimNome) return;
    if (dobraNome) fimPendente = true;
    else VaiCodigo();
}

void LeitorSql::Linha(char c) {
    // After a lone CR the dialects part: some are back in code while others are still in the
    // comment, so Dentro then refuses a value.
    if (c == '\n' || (c == '\r' && lexico != Lexico::TsqlLf && lexico != Lexico::Sqlite)) VaiCodigo();
}

void LeitorSql::Bloco(char c) {
    const char par = parBloco;
    parBloco = 0;
    if (Tsql() && ((par == '*' && c == '/') || (par == '/' && c == '*'))) {
        estado = Estado::Incerto; // "/*/" and "*/*": whether T-SQL reads the middle char twice is not known
        return;
    }
    if (anteriorBloco == '*' && c == '/') {
        anteriorBloco = 0;
        if (--profundidade > 0) {
            parBloco = '/';
            return;
        }
        VaiCodigo();
        aposBloco = '/';
        return;
    }
    if (anteriorBloco == '/' && c == '*' && lexico != Lexico::Sqlite) {
        anteriorBloco = 0;
        ++profundidade;
        parBloco = '*';
        return;
    }
    anteriorBloco = c;
}

void LeitorSql::TagDolar(char c) {
    if (c == '$') {
        estado = Estado::Dolar;
        fimDolar = "$" + tag + "$";
        casados = 0;
        return;
    }
    if (Letra(c) || (!tag.empty() && Digito(c))) {
        tag += c;
        return;
    }
    // Not a dollar quote: a lone "$", then the tag read again as a name.
    VaiCodigo();
    if (!tag.empty()) {
        palavra = Palavra::Nome;
        tamanho = tag.size();
        ultima = tag.back();
    } else if (Digito(c)) {
        palavra = Palavra::Numero; // a parameter, "$1"
        tamanho = 0;
    }
    Codigo(c);
}

void LeitorSql::Dolar(char c) {
    if (c == fimDolar[casados]) {
        if (++casados == fimDolar.size()) VaiCodigo();
        return;
    }
    // The tag holds no "$", so only a "$" can start a new match. Against "$a$", the text "$$a$"
    // fails at its second "$", counts it as the first char again and then closes.
    casados = c == '$' ? 1 : 0;
}

// SQLite's variables; "$a(...)" runs to ")" whatever it holds, quotes too.
void LeitorSql::Variavel(char c) {
    // "::" is part of the name, as in $a::b. A single ":" ends $a in "$a:b" and starts a second
    // variable.
    if (doisPontos) {
        doisPontos = false;
        if (c == ':') return;
        if (nomeVariavel == 0) {
            estado = Estado::Erro;
            return;
        }
        AbreVariavel(); // the lone ':' begins another one
    }
    if (DePalavra(c)) {
        ++nomeVariavel;
        return;
    }
    if (c == '(' && nomeVariavel > 0) {
        estado = Estado::ParenVariavel;
        return;
    }
    if (c == ':') {
        doisPontos = true;
        return;
    }
    if (nomeVariavel == 0) {
        estado = Estado::Erro; // "unrecognized token"
        return;
    }
    VaiCodigo();
    Codigo(c);
}

void LeitorSql::ParenVariavel(char c) {
    if (c == ')') VaiCodigo();
    else if (BrancoSqlite(c)) estado = Estado::Erro;
}

bool UmaDeclaracao(Lexico lexico, const std::string &texto) {
    LeitorSql leitor(lexico);
    leitor.Avanca(texto);
    // The newline also settles a final quote: in select 'a' the reader is back in code only once
    // another char shows the quote was not doubled.
    leitor.Avanca('\n'); // ends a trailing "--" comment, as the batch's separator does
    return leitor.EmCodigo() && leitor.Separadores() == 0 && leitor.ComConteudo();
}

void LeitoresSql::Avanca(const std::string &texto) {
    for (LeitorSql &l : leitores) l.Avanca(texto);
}

std::optional<bool> LeitoresSql::Dentro() const {
    bool algum = false, barras = false;
    for (const LeitorSql &l : leitores) {
        switch (l.Onde()) {
        case LeitorSql::Lugar::Erro: continue;
        // One dialect outside a literal, or unsure, is enough to refuse; a dialect that already
        // rejects the statement is passed over. If all of them reject it, there is no answer
        // either.
        case LeitorSql::Lugar::Outro: return std::nullopt;
        case LeitorSql::Lugar::LiteralE: barras = true; [[fallthrough]];
        case LeitorSql::Lugar::Literal: algum = true;
        }
    }
    if (!algum) return std::nullopt;
    return barras;
}
