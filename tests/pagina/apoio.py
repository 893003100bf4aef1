"""What the page's browser tests stand on: a fresh database as the other
tests make it (SQLite from the schema and demo files, PostgreSQL copied from
the test server's template), the real tarvik-servidor serving web/, and
headless Chromium driven by Debian's chromedriver."""
import atexit
import http.client
import json
import os
import shutil
import subprocess
import tempfile
import time
import uuid

RAIZ = os.path.abspath(os.path.join(os.path.dirname(__file__), '..', '..'))
SERVIDOR = os.environ.get('TARVIK_SERVIDOR', os.path.join(RAIZ, 'build', 'tarvik', 'tarvik-servidor'))


def sgbd():
    return 'postgresql' if os.environ.get('TARVIK_BANCO') == 'postgresql' else 'sqlite'


def _pg(banco, *args, entrada=None):
    e = os.environ
    return subprocess.run(['psql', '-q', '-X', '-At', '-v', 'ON_ERROR_STOP=1', '-h', e['TARVIK_PG_HOST'],
                           '-p', e['TARVIK_PG_PORT'], '-U', e['TARVIK_PG_USER'], '-d', banco, *args],
                          input=entrada, capture_output=True, check=True, text=True,
                          env={**e, 'PGCLIENTENCODING': 'UTF8'}).stdout


_modelo = None


def _modelo_sqlite():
    """The demo database built once per process from its scripts; each test copies it."""
    global _modelo
    if _modelo is None:
        pasta = tempfile.mkdtemp(prefix='tarvik-pagina-modelo.')
        atexit.register(shutil.rmtree, pasta, True)
        fontes = ['db/sqlite/schema.sql', 'db/sqlite/historico.sql', 'db/demo/dados.sql', 'db/sqlite/regras.sql']
        texto = ''
        for f in fontes:
            with open(os.path.join(RAIZ, f), encoding='utf-8') as arquivo:
                texto += arquivo.read()
        _modelo = os.path.join(pasta, 'demo.db')
        subprocess.run(['sqlite3', '-bail', _modelo], input=texto.encode('cp1252'), check=True)
    return _modelo


class Banco:
    """A fresh demo database; sql() runs over a connection of its own
    (sqlite3 or psql), never the server's."""

    def __init__(self):
        self.tipo = sgbd()
        self.pasta = tempfile.mkdtemp(prefix='tarvik-pagina.')
        if self.tipo == 'sqlite':
            self.arquivo = os.path.join(self.pasta, 'teste.db')
            shutil.copyfile(_modelo_sqlite(), self.arquivo)
            self.conexao = f'Driver=SQLite3;Database={self.arquivo}'
        else:
            if not os.environ.get('TARVIK_PG_PORT'):
                raise RuntimeError('servidor PostgreSQL de teste não iniciado (scripts/pg.sh)')
            self.nome = 'p' + uuid.uuid4().hex[:20]
            _pg('postgres', '-c', f'CREATE DATABASE {self.nome} TEMPLATE modelo_demo')
            e = os.environ
            self.conexao = (f"Driver={{PostgreSQL ANSI}};Servername={e['TARVIK_PG_HOST']};Port={e['TARVIK_PG_PORT']};"
                            f"Database={self.nome};Username={e['TARVIK_PG_USER']};"
                            "ConnSettings=SET client_encoding TO 'WIN1252'")

    def sql(self, comando):
        """Rows of a statement, each a list of texts."""
        if self.tipo == 'sqlite':
            saida = subprocess.run(['sqlite3', '-bail', '-separator', '\t', self.arquivo],
                                   input=comando.encode('cp1252'), capture_output=True, check=True).stdout
            texto = saida.decode('cp1252')
        else:
            texto = _pg(self.nome, '-F', '\t', entrada=comando)
        return [linha.split('\t') for linha in texto.splitlines() if linha]

    def valor(self, numero, secao, token, status='P'):
        linhas = self.sql(f"select Valor from tConfVeiculo where IdVeiculo = {numero} and Secao = {secao} "
                          f"and Token = {token} and Status = '{status}';")
        return linhas[0][0] if linhas else None

    def segura(self, comando):
        """PostgreSQL: a psql of its own that has run comando and stays open,
        holding whatever it took, until solta()."""
        e = os.environ
        p = subprocess.Popen(['psql', '-q', '-X', '-v', 'ON_ERROR_STOP=1', '-h', e['TARVIK_PG_HOST'],
                              '-p', e['TARVIK_PG_PORT'], '-U', e['TARVIK_PG_USER'], '-d', self.nome],
                             stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, text=True,
                             env={**e, 'PGCLIENTENCODING': 'UTF8'})
        p.stdin.write(comando + '\n')
        p.stdin.flush()
        return p

    @staticmethod
    def solta(psql):
        psql.stdin.close()
        psql.wait(120)

    def esperando_trava(self):
        """PostgreSQL: how many sessions of this database wait for a lock."""
        return int(self.sql(f"select count(*) from pg_stat_activity where datname = '{self.nome}' "
                            "and wait_event_type = 'Lock';")[0][0])

    def gera_frota(self, primeiro, quantos):
        """Vehicles primeiro.. named "Frota N", models in turn, each with vehicle 100000's values."""
        u = primeiro + quantos - 1
        self.sql(f"INSERT INTO tVeiculo (IdTerminal, Veiculo, Rastreador, Versao) WITH RECURSIVE n(i) AS (SELECT 0 "
                 f"UNION ALL SELECT i + 1 FROM n WHERE i + 1 < {quantos}) SELECT {primeiro} + i, 'Frota ' || "
                 f"({primeiro} + i), CASE i % 4 WHEN 0 THEN 1310 WHEN 1 THEN 2000 WHEN 2 THEN 454 ELSE 310 END, "
                 f"'2.10' FROM n; INSERT INTO tConfVeiculo (IdVeiculo, Secao, Token, Status, Valor) SELECT "
                 f"v.IdTerminal, c.Secao, c.Token, 'P', c.Valor FROM tVeiculo v, tConfVeiculo c WHERE v.IdTerminal "
                 f"BETWEEN {primeiro} AND {u} AND c.IdVeiculo = 100000 AND c.Status = 'P';")

    def fecha(self):
        if self.tipo == 'postgresql':
            _pg('postgres', '-c', f'DROP DATABASE IF EXISTS {self.nome} WITH (FORCE)')
        shutil.rmtree(self.pasta, ignore_errors=True)


class Servidor:
    """tarvik-servidor on a free port of 127.0.0.1, serving web/."""

    def __init__(self, banco, pagina=os.path.join(RAIZ, 'web')):
        self.banco = banco
        env = {k: v for k, v in os.environ.items() if k not in ('DISPLAY', 'WAYLAND_DISPLAY', 'TARVIK_DIALETO')}
        env.update(XDG_CONFIG_HOME=banco.pasta, TARVIK_CONEXAO=banco.conexao, TARVIK_SERVIDOR_PORTA='0',
                   TARVIK_SERVIDOR_PAGINA=pagina)
        self.erros = open(os.path.join(banco.pasta, 'servidor.err'), 'w+')
        self.processo = subprocess.Popen([SERVIDOR], cwd=banco.pasta, env=env, stdout=subprocess.PIPE,
                                         stderr=self.erros, text=True)
        primeira = self.processo.stdout.readline().strip()
        if not primeira.startswith('tarvik-servidor em '):
            raise RuntimeError(f'tarvik-servidor não começou: {primeira} {self.log()}')
        self.base = primeira.split(' em ', 1)[1]
        self.porta = int(self.base.rsplit(':', 1)[1])
        self.com_logins = banco.tipo != 'sqlite'

    def entrada(self):
        """The demo's next one-time entry link."""
        linha = self.processo.stdout.readline().strip()
        if not linha.startswith('Entre em: '):
            raise RuntimeError(f'sem link de entrada: {linha}')
        return linha[len('Entre em: '):]

    def log(self):
        with open(self.erros.name) as f:
            return f.read()

    def para(self, esperar=True):
        """SIGTERM; without esperar the caller waits later (a browser's idle
        keep-alive connection holds the server's stop for seconds)."""
        self.processo.terminate()
        if esperar:
            self.espera_fim()

    def espera_fim(self):
        try:
            self.processo.wait(30)
        except subprocess.TimeoutExpired:
            self.processo.kill()
            self.processo.wait()
        self.erros.close()


class Cliente:
    """A second operator's session over plain HTTP."""

    def __init__(self, servidor):
        self.servidor = servidor
        self.cookie = ''
        self.csrf = ''

    def pede(self, metodo, caminho, corpo=None):
        con = http.client.HTTPConnection('127.0.0.1', self.servidor.porta, timeout=60)
        cab = {'Cookie': self.cookie, 'X-CSRF-Token': self.csrf}
        if corpo is not None:
            cab['Content-Type'] = 'application/json'
        con.request(metodo, caminho, body=json.dumps(corpo) if corpo is not None else None, headers=cab)
        r = con.getresponse()
        dados = r.read()
        if r.getheader('Set-Cookie'):
            self.cookie = r.getheader('Set-Cookie').split(';')[0]
        resposta = json.loads(dados) if dados and 'json' in (r.getheader('Content-Type') or '') else {}
        con.close()
        return r.status, resposta

    def entra(self):
        if self.servidor.com_logins:
            corpo = {'login': os.environ['TARVIK_PG_USER'], 'senha': 'qualquer'}
        else:
            corpo = {'token': self.servidor.entrada().split('token=', 1)[1]}
        status, r = self.pede('POST', '/api/v1/sessao', corpo)
        assert status == 201, r
        self.csrf = r['csrf']
        return r


def navegador():
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    opcoes = webdriver.ChromeOptions()
    opcoes.binary_location = shutil.which('chromium') or '/usr/bin/chromium'
    for a in ('--headless=new', '--no-sandbox', '--disable-dev-shm-usage', '--disable-gpu', '--window-size=1280,1000',
              '--lang=pt-BR', '--no-first-run', '--disable-extensions', '--disable-background-networking'):
        opcoes.add_argument(a)
    opcoes.set_capability('goog:loggingPrefs', {'browser': 'ALL'})
    servico = Service(shutil.which('chromedriver') or '/usr/bin/chromedriver')
    return webdriver.Chrome(service=servico, options=opcoes)


def espera(condicao, segundos=120, passo=0.05, mensagem='condição não chegou'):
    fim = time.monotonic() + segundos
    while True:
        try:
            r = condicao()
            if r:
                return r
        except Exception:  # an element not there yet, a stale one
            if time.monotonic() > fim:
                raise
        if time.monotonic() > fim:
            raise AssertionError(mensagem)
        time.sleep(passo)
