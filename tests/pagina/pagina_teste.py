#!/usr/bin/python3
"""The web page in a real browser: headless Chromium on the real
tarvik-servidor, a fresh database per test (SQLite or PostgreSQL, by
TARVIK_BANCO), what was saved read back over a connection of the test's own."""
import os
import re
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import apoio  # noqa: E402
from apoio import espera  # noqa: E402
from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402


class Pagina(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.nav = apoio.navegador()
        cls.nav.set_script_timeout(20)

    @classmethod
    def tearDownClass(cls):
        cls.nav.quit()
        for servidor in Pagina.parados:
            servidor.espera_fim()

    parados = []

    def setUp(self):
        self.banco = apoio.Banco()
        self.addCleanup(self.banco.fecha)
        self.servidor = None

    def tearDown(self):
        erros = [l['message'] for l in self.nav.get_log('browser')
                 if l['level'] == 'SEVERE' and 'Failed to load resource' not in l['message']]
        if self.servidor:
            self.servidor.para(esperar=False)
            Pagina.parados.append(self.servidor)
        self.assertEqual(erros, [], 'erros no console do navegador')

    # -- helpers

    def inicia(self):
        self.servidor = apoio.Servidor(self.banco)

    def id(self, ident):
        return self.nav.find_element(By.ID, ident)

    def visivel(self, ident, segundos=120):
        return espera(lambda: self.id(ident).is_displayed() and self.id(ident), segundos,
                      mensagem=f'#{ident} não apareceu')

    def entra(self):
        if self.servidor is None:
            self.inicia()
        if self.servidor.com_logins:
            self.nav.get(self.servidor.base + '/')
            self.visivel('login').send_keys(os.environ['TARVIK_PG_USER'])
            self.id('senha').send_keys('qualquer', Keys.ENTER)
        else:
            self.nav.get(self.servidor.entrada())
        self.visivel('quem')

    def abre_veiculo(self, numero):
        busca = self.visivel('busca-veiculo')
        busca.send_keys(Keys.CONTROL, 'a')
        busca.send_keys(str(numero), Keys.ENTER)
        espera(lambda: self.id('veiculo-numero').text == str(numero), mensagem=f'veículo {numero} não abriu')

    def campo(self, secao, token, dono='veiculo'):
        aba = self.id(f'aba-{dono}-{secao}')
        if aba.get_attribute('aria-selected') != 'true':
            aba.click()
        return self.visivel(f'campo-{dono}-{secao}-{token}')

    def digita(self, elemento, texto):
        elemento.send_keys(Keys.CONTROL, 'a')
        elemento.send_keys(texto)

    def mensagem(self, dono='veiculo'):
        """The editor's message once its work is done ("Gravando…" is not one)."""
        def pronta():
            t = self.id(f'mensagem-{dono}').text
            return t if t and not t.endswith('…') else None
        return espera(pronta, mensagem='sem mensagem')

    def escolhe_no_dialogo(self, valor):
        botao = self.visivel('dialogo').find_element(By.CSS_SELECTOR, f'button[value="{valor}"]')
        botao.click()
        espera(lambda: not self.id('dialogo').is_displayed())

    # -- cases

    def test_entrada_e_saida(self):
        self.inicia()
        if not self.servidor.com_logins:
            # A token that is not the printed one is refused, and said so.
            self.nav.get(self.servidor.base + '/')
            self.visivel('entrada').find_element(By.CSS_SELECTOR, 'details.token summary').click()
            self.visivel('token').send_keys('0' * 64, Keys.ENTER)
            self.assertIn('Token de entrada inválido', self.visivel('erro-entrada').text)
        self.entra()
        login = self.id('quem-login').text
        if self.servidor.com_logins:
            self.assertEqual(login, f"Login: {os.environ['TARVIK_PG_USER']}")
            self.assertEqual(self.id('quem-banco').text, 'Banco: PostgreSQL')
        else:
            self.assertEqual(login, 'Sem login (banco de demonstração)')
            self.assertEqual(self.id('quem-banco').text, 'Banco: SQLite')
        self.id('sair').click()
        self.visivel('entrada')
        self.assertFalse(self.id('quem').is_displayed())
        self.nav.refresh()
        self.visivel('entrada')

    def test_busca_por_nome_e_setas(self):
        self.entra()
        busca = self.visivel('busca-veiculo')
        busca.send_keys('scania')
        opcao = espera(lambda: self.nav.find_element(By.CSS_SELECTOR, '#sugestoes-veiculo [role="option"]'))
        self.assertIn('Scania', opcao.text)
        busca.send_keys(Keys.ARROW_DOWN, Keys.ENTER)
        espera(lambda: self.id('veiculo-nome').text == 'Caminhão Scania R450 - Frota Sul')
        self.assertEqual(self.id('veiculo-rastreador').text, '1310')
        self.assertEqual(self.id('veiculo-versao').text, '2.10')
        # Part of a model, accents aside.
        self.digita(busca, 'onibus')
        espera(lambda: len(self.nav.find_elements(By.CSS_SELECTOR, '#sugestoes-veiculo [role="option"]')) == 4)
        busca.send_keys(Keys.ESCAPE)
        self.id('veiculo-proximo').click()
        espera(lambda: self.id('veiculo-numero').text == '100010')
        self.id('veiculo-anterior').click()
        espera(lambda: self.id('veiculo-numero').text == '100000')
        # A vehicle that may not be edited says why, and nothing in it can be changed.
        self.abre_veiculo(100010)
        self.assertIn('não pode ser editado', self.visivel('motivo-veiculo').text)
        self.assertEqual(self.campo(14, 1).get_attribute('readonly'), 'true')

    def test_regra_correcao_e_gravacao(self):
        self.entra()
        self.abre_veiculo(100000)
        salvar = self.id('salvar-veiculo')
        self.assertFalse(salvar.is_enabled())
        limite = self.campo(14, 9)
        self.digita(limite, '150')
        espera(lambda: salvar.is_enabled())
        self.assertIn('alterado', self.nav.find_element(By.CSS_SELECTOR, '[data-chave="14.9"]').get_attribute('class'))
        self.assertTrue(self.id('restaurar-veiculo').is_enabled())
        # Another field's change on another tab, which must not be saved while 14.9 fails.
        self.digita(self.campo(16, 1), '120')
        salvar.click()
        falha = self.visivel('falha-veiculo-14-9')
        self.assertEqual(falha.text, 'Limite acima de 120 km/h não é permitido')
        self.assertEqual(self.id('aba-veiculo-14').get_attribute('aria-selected'), 'true')
        self.assertEqual(self.nav.switch_to.active_element, limite)
        self.assertEqual(self.banco.valor(100000, 14, 9), '90')
        self.assertEqual(self.banco.valor(100000, 16, 1), '60')
        self.digita(limite, '110')
        espera(lambda: not self.id('falha-veiculo-14-9').is_displayed())
        salvar.click()
        self.assertEqual(self.mensagem(), '2 alterações gravadas no veículo 100000.')
        self.assertEqual(self.banco.valor(100000, 14, 9), '110')
        self.assertEqual(self.banco.valor(100000, 16, 1), '120')
        self.assertFalse(self.id('salvar-veiculo').is_enabled())

    def test_divergencia_com_outra_sessao(self):
        self.entra()
        self.abre_veiculo(100000)
        outro = apoio.Cliente(self.servidor)
        outro.entra()

        def outro_grava(valor, carregado):
            status, r = outro.pede('POST', '/api/v1/gravacoes', {
                'alvo': {'tipo': 'veiculo', 'numero': 100000},
                'campos': [{'secao': 14, 'token': 1, 'valor': valor, 'carregado': carregado}]})
            self.assertEqual(status, 200, r)

        outro_grava('50', '30')
        ignicao = self.campo(14, 1)
        self.digita(ignicao, '44')
        self.digita(self.campo(14, 6), '300')  # not touched by the other session
        self.id('salvar-veiculo').click()
        dialogo = self.visivel('tabela-divergencia')
        linhas = [[c.text for c in tr.find_elements(By.CSS_SELECTOR, 'th, td')]
                  for tr in dialogo.find_elements(By.CSS_SELECTOR, 'tbody tr')]
        self.assertEqual(len(linhas), 1)
        self.assertEqual(linhas[0][:4], ['Tempo de Ignição Ligada', '30', '44', '50'])
        self.assertNotEqual(linhas[0][4], '')
        self.escolhe_no_dialogo('cancelar')
        self.assertEqual(ignicao.get_attribute('value'), '44')
        self.assertEqual(self.banco.valor(100000, 14, 1), '50')
        self.assertEqual(self.banco.valor(100000, 14, 6), None)

        # Discard: the current value in that field, the other edit kept for saving.
        self.id('salvar-veiculo').click()
        self.escolhe_no_dialogo('descartar')
        self.assertEqual(ignicao.get_attribute('value'), '50')
        self.assertTrue(self.id('salvar-veiculo').is_enabled())
        self.assertEqual(self.banco.valor(100000, 14, 1), '50')

        # Overwrite: only the diverging field is written over.
        self.digita(ignicao, '44')
        outro_grava('60', '50')
        self.id('salvar-veiculo').click()
        self.visivel('tabela-divergencia')
        self.escolhe_no_dialogo('sobrescrever')
        self.assertEqual(self.mensagem(), '2 alterações gravadas no veículo 100000.')
        self.assertEqual(self.banco.valor(100000, 14, 1), '44')
        self.assertEqual(self.banco.valor(100000, 14, 6), '300')

    def test_perfil_gravar_como_importar_e_apagar(self):
        self.entra()
        self.abre_veiculo(100000)
        self.digita(self.campo(14, 1), '77')
        self.id('gravar-perfil-veiculo').click()
        self.visivel('dialogo-texto').send_keys('Perfil do Teste', Keys.ENTER)
        espera(lambda: 'Perfil do Teste' in self.mensagem())
        linhas = self.banco.sql("select IdPadrao from tPadrao where Nome = 'Perfil do Teste';")
        self.assertEqual(len(linhas), 1)
        perfil = int(linhas[0][0])
        self.assertEqual(self.banco.valor(perfil, 14, 1, 'F'), '77')
        self.assertEqual(self.banco.valor(perfil, 14, 9, 'F'), '90')
        self.assertEqual(self.banco.valor(100000, 14, 1), '30')  # the vehicle's edit is still unsaved

        # Imported into another vehicle: unsaved edits, then saved. A field
        # the profile lacks is emptied, as in the window, and named first.
        self.banco.sql(f"delete from tConfVeiculo where IdVeiculo = {perfil} and Status = 'F' "
                       "and Secao = 16 and Token = 4;")
        self.id('restaurar-veiculo').click()
        self.abre_veiculo(100051)
        escolha = self.id('importar-perfil-escolha')
        escolha.find_element(By.CSS_SELECTOR, f'option[value="{perfil}"]').click()
        self.id('importar-perfil').click()
        espera(lambda: self.campo(14, 1).get_attribute('value') == '77')
        self.assertIn('importado', self.mensagem())
        self.assertIn('A importação esvazia', self.mensagem())
        self.assertIn('16.4 Tentativas de Conexão', self.mensagem())
        self.assertEqual(self.campo(16, 4).get_attribute('value'), '')
        self.assertIsNone(self.banco.valor(100051, 14, 1))
        self.assertEqual(self.banco.valor(100051, 16, 4), '3')
        self.id('salvar-veiculo').click()
        espera(lambda: 'gravada' in self.mensagem())
        self.assertEqual(self.banco.valor(100051, 14, 1), '77')
        self.assertIsNone(self.banco.valor(100051, 16, 4))
        # The history names the action, not the face.
        self.assertEqual(self.banco.sql('select distinct Origem from tConfHistorico where IdVeiculo = 100051;'),
                         [['importacao']])

        # Browsed, edited and deleted in the profile view.
        self.id('aba-perfil').click()
        self.visivel('escolha-perfil').find_element(By.CSS_SELECTOR, f'option[value="{perfil}"]').click()
        self.id('perfil-abrir').click()
        espera(lambda: self.id('perfil-nome').text == 'Perfil do Teste')
        self.digita(self.campo(14, 1, 'perfil'), '88')
        self.id('salvar-perfil').click()
        espera(lambda: 'gravada' in self.mensagem('perfil'))
        self.assertEqual(self.banco.valor(perfil, 14, 1, 'F'), '88')
        self.id('perfil-apagar').click()
        self.escolhe_no_dialogo('sim')
        espera(lambda: self.id('perfil-situacao').text == f'Perfil {perfil} apagado.')
        self.assertEqual(self.banco.sql(f'select IdPadrao from tPadrao where IdPadrao = {perfil};'), [])
        espera(lambda: not self.nav.find_elements(By.CSS_SELECTOR, f'#escolha-perfil option[value="{perfil}"]'))

    def test_historico_filtro_paginas_e_restauracao(self):
        self.inicia()
        outro = apoio.Cliente(self.servidor)
        outro.entra()
        anterior = '30'
        for i in range(26):  # 14.1 saved 26 times, 14.6 once in the middle
            novo = str(40 + i)
            campos = [{'secao': 14, 'token': 1, 'valor': novo, 'carregado': anterior}]
            if i == 10:
                campos.append({'secao': 14, 'token': 6, 'valor': '100', 'carregado': ''})
            status, r = outro.pede('POST', '/api/v1/gravacoes', {'alvo': {'tipo': 'veiculo', 'numero': 100000},
                                                                 'campos': campos})
            self.assertEqual(status, 200, r)
            anterior = novo
        self.entra()
        self.abre_veiculo(100000)
        self.id('historico-veiculo').click()
        situacao = self.visivel('historico-situacao-veiculo')
        espera(lambda: situacao.text == 'Página 1 de 2 · 27 linhas')
        self.id('historico-proxima-veiculo').click()
        espera(lambda: situacao.text == 'Página 2 de 2 · 27 linhas')
        self.assertEqual(len(self.nav.find_elements(By.CSS_SELECTOR, '#tabela-historico-veiculo tbody tr')), 2)
        filtro = self.id('historico-campo-veiculo')
        filtro.find_element(By.CSS_SELECTOR, 'option[value="14.6"]').click()
        espera(lambda: situacao.text == 'Página 1 de 1 · 1 linha')
        linha = self.nav.find_element(By.CSS_SELECTOR, '#tabela-historico-veiculo tbody tr')
        self.assertIn('14.6', linha.text)
        # That save's earlier values back as edits: 14.1 was 49 and 14.6 empty
        # before it. Later saves changed 14.1 again: the page lists it and asks.
        linha.find_element(By.CSS_SELECTOR, 'button[data-gravacao]').click()
        pergunta = self.visivel('dialogo').text
        self.assertIn('(14.1): ela gravou “50”, agora está “65”', pergunta)
        self.assertNotIn('(14.6)', pergunta)
        self.escolhe_no_dialogo('cancelar')
        espera(lambda: 'Nada foi restaurado' in self.mensagem())
        self.assertEqual(self.campo(14, 1).get_attribute('value'), '65')
        linha.find_element(By.CSS_SELECTOR, 'button[data-gravacao]').click()
        self.visivel('dialogo')
        self.escolhe_no_dialogo('todos')
        espera(lambda: self.campo(14, 1).get_attribute('value') == '49')
        self.assertEqual(self.campo(14, 6).get_attribute('value'), '')
        self.assertIn('confira e salve', self.mensagem())
        self.assertEqual(self.banco.valor(100000, 14, 1), '65')
        self.id('salvar-veiculo').click()
        espera(lambda: 'gravadas' in self.mensagem())
        self.assertEqual(self.banco.valor(100000, 14, 1), '49')
        self.assertEqual(self.banco.sql('select Origem from tConfHistorico where IdVeiculo = 100000 '
                                        'order by IdHistorico desc limit 1;'), [['restauracao']])
        self.assertIn(self.banco.valor(100000, 14, 6), (None, ''))

    def test_arquivo_exportado_e_comparado(self):
        self.entra()
        self.abre_veiculo(100000)
        exportar = self.id('exportar-veiculo')
        self.assertEqual(exportar.get_attribute('href'), self.servidor.base + '/api/v1/veiculos/100000/arquivo')
        texto = self.nav.execute_async_script(
            'const fim = arguments[arguments.length - 1];'
            'fetch(arguments[0]).then((r) => r.text()).then(fim);', exportar.get_attribute('href'))
        self.assertIn('"secao": 14, "token": 1,', texto)
        caminho = os.path.join(self.banco.pasta, 'veiculo.json')
        with open(caminho, 'w', encoding='utf-8') as f:
            f.write(texto.replace('Ligada", "valor": "30"', 'Ligada", "valor": "31"'))
        self.id('arquivo-veiculo').send_keys(caminho)
        situacao = self.visivel('diferencas-situacao-veiculo')
        espera(lambda: '1 diferença' in situacao.text)
        self.assertIn('Tempo de Ignição Ligada', self.id('painel-diferencas-veiculo').text)

    def test_nome_com_html_e_texto(self):
        nome = '<img src=x onerror=window.__xss=1>'
        self.banco.sql(f"update tVeiculo set Veiculo = '{nome}' where IdTerminal = 100000;")
        self.entra()
        busca = self.visivel('busca-veiculo')
        busca.send_keys('onerror')
        opcao = espera(lambda: self.nav.find_element(By.CSS_SELECTOR, '#sugestoes-veiculo [role="option"]'))
        self.assertIn(nome, opcao.text)
        opcao.click()
        espera(lambda: self.id('veiculo-nome').text == nome)
        self.assertEqual(self.nav.find_elements(By.TAG_NAME, 'img'), [])
        self.assertIsNone(self.nav.execute_script('return window.__xss'))

    def test_so_com_teclado(self):
        self.entra()
        ativo = lambda: self.nav.switch_to.active_element  # noqa: E731
        teclas = lambda *k: ActionChains(self.nav).send_keys(*k).perform()  # noqa: E731
        espera(lambda: ativo().get_attribute('id') == 'busca-veiculo')
        teclas('100000', Keys.ENTER)
        espera(lambda: self.id('veiculo-numero').text == '100000')

        def tab_ate(condicao, tecla=Keys.TAB, maximo=60):
            for _ in range(maximo):
                if condicao(ativo()):
                    return ativo()
                teclas(tecla)
            self.fail('foco não chegou')

        aba = tab_ate(lambda e: e.get_attribute('role') == 'tab' and e.get_attribute('aria-selected') == 'true')
        self.assertNotEqual(aba.value_of_css_property('outline-style'), 'none')
        teclas(Keys.ARROW_RIGHT, Keys.ARROW_RIGHT)
        espera(lambda: self.id('aba-veiculo-16').get_attribute('aria-selected') == 'true')
        campo = tab_ate(lambda e: e.get_attribute('id') == 'campo-veiculo-16-1')
        self.assertNotEqual(campo.value_of_css_property('outline-style'), 'none')
        ActionChains(self.nav).key_down(Keys.CONTROL).send_keys('a').key_up(Keys.CONTROL).send_keys('900').perform()
        tab_ate(lambda e: e.get_attribute('id') == 'salvar-veiculo', Keys.SHIFT + Keys.TAB)
        teclas(Keys.ENTER)
        espera(lambda: 'gravada' in self.mensagem())
        self.assertEqual(self.banco.valor(100000, 16, 1), '900')
        self.assertEqual(ativo().get_attribute('id'), 'mensagem-veiculo')  # the outcome, not the page's top

        # Leaving asks first only with an unsaved edit (the page's own
        # handler; the driver answers the browser's question by itself).
        sair = ("const e = new Event('beforeunload', {cancelable: true});"
                "window.dispatchEvent(e); return e.defaultPrevented;")
        self.assertFalse(self.nav.execute_script(sair))
        tab_ate(lambda e: e.get_attribute('id') == 'campo-veiculo-16-1')
        teclas('0')
        self.assertTrue(self.nav.execute_script(sair))

    def aplica_e_cancela_no_meio(self, tabela):
        """Applied, then cancelled while it runs: held at one vehicle of each
        model by the lock a save of that vehicle takes, cancelled there, let
        go. The table's count of saved vehicles, checked against the database."""
        trava = self.banco.segura('select pg_advisory_lock(v, ascii(\'P\')) from generate_series(300200, 300203) v;')
        espera(lambda: self.banco.sql(
            "select count(*) from pg_locks where locktype = 'advisory' and granted and database = "
            "(select oid from pg_database where datname = current_database());")[0][0] == '4', mensagem='as travas dos veículos 300200 a 300203')
        self.id('lote-aplicar').click()
        self.escolhe_no_dialogo('sim')
        espera(lambda: self.banco.esperando_trava() == 1, mensagem='a aplicação parada num veículo travado')
        self.visivel('lote-cancelar').click()
        espera(lambda: 'cancelando' in self.id('lote-andamento').text, mensagem='o cancelamento aceito')
        self.banco.solta(trava)
        espera(lambda: 'terminada' in self.id('lote-titulo').text, mensagem='o fim da aplicação cancelada')
        relatorio = self.visivel('lote-relatorio').get_attribute('href')
        csv = self.nav.execute_async_script(
            'const fim = arguments[arguments.length - 1];'
            'fetch(arguments[0]).then((r) => r.text()).then(fim);', relatorio)
        self.assertIn('300000', csv)
        self.assertIn('Cancelado', self.id('lote-resumo').text)
        resultado = self.id('lote-filtro-resultado')
        contagem = lambda: len(tabela.find_elements(By.CSS_SELECTOR, 'tbody tr'))  # noqa: E731
        resultado.find_element(By.CSS_SELECTOR, 'option[value="não feito"]').click()
        self.assertGreater(contagem(), 0)
        resultado.find_element(By.CSS_SELECTOR, 'option[value="gravado"]').click()
        gravados = contagem()
        self.assertGreater(gravados, 0)
        self.assertEqual(self.banco.sql("select count(*) from tConfVeiculo where IdVeiculo between 300000 and 300399 "
                                        "and Secao = 14 and Token = 1 and Status = 'P' and Valor = '20';")[0][0],
                         str(gravados))
        return gravados

    def test_lote_simulacao_aplicacao_e_cancelamento(self):
        self.banco.gera_frota(300000, 400)
        self.entra()
        self.id('aba-lote').click()
        self.visivel('lote-de').send_keys('300000')
        self.id('lote-ate').send_keys('300399')
        self.id('lote-perfil').find_element(By.CSS_SELECTOR, 'option[value="-1"]').click()
        self.id('lote-simular').click()
        tabela = self.visivel('tabela-lote')
        espera(lambda: len(tabela.find_elements(By.CSS_SELECTOR, 'tbody tr')) == 400)
        self.assertIn('Simulação', self.id('lote-titulo').text)
        self.assertEqual(self.banco.valor(300000, 14, 1), '30')
        # Sorted by number, highest first; filtered by text.
        cabeca = tabela.find_element(By.CSS_SELECTOR, 'button[data-chave="numero"]')
        th = cabeca.find_element(By.XPATH, '..')
        self.assertEqual(th.get_attribute('aria-sort'), 'ascending')
        cabeca.click()
        self.assertEqual(th.get_attribute('aria-sort'), 'descending')
        primeira = lambda: tabela.find_element(By.CSS_SELECTOR, 'tbody tr td').text  # noqa: E731
        self.assertEqual(primeira(), '300399')
        tabela.find_element(By.CSS_SELECTOR, 'button[data-chave="rastreador"]').click()
        self.assertEqual(primeira(), '300003')  # model 310 first; among equals, by number
        self.id('lote-filtro').send_keys('Frota 30001')
        espera(lambda: len(tabela.find_elements(By.CSS_SELECTOR, 'tbody tr')) == 10)
        self.id('lote-filtro').send_keys(Keys.CONTROL, 'a', Keys.DELETE)
        if self.banco.tipo == 'postgresql':
            gravados = self.aplica_e_cancela_no_meio(tabela)
        else:
            # The embedded database has no lock to hold a run at: applied whole.
            self.id('lote-aplicar').click()
            self.escolhe_no_dialogo('sim')
            espera(lambda: 'terminada' in self.id('lote-titulo').text, mensagem='o fim da aplicação')
            gravados = int(self.banco.sql("select count(*) from tConfVeiculo where IdVeiculo between 300000 and "
                                          "300399 and Secao = 14 and Token = 1 and Status = 'P' and Valor = '20';")[0][0])
            self.assertEqual(gravados, 300)  # the 100 of model 1310 pulled, as the dry run said
        # Undone: a new dry run, applied; by this run's button, or by the id it shows.
        lote = re.search(r'Lote ([0-9a-f-]{36})', self.id('lote-resumo').text).group(1)
        self.id('lote-desfazer').click()
        espera(lambda: 'Simulação' in self.id('lote-titulo').text)
        self.assertEqual(len(tabela.find_elements(By.CSS_SELECTOR, 'tbody tr')), gravados)
        self.id('lote-desfazer-id').send_keys(lote, Keys.ENTER)
        espera(lambda: 'Simulação' in self.id('lote-titulo').text and self.id('lote-aplicar').is_displayed())
        self.id('lote-aplicar').click()
        self.escolhe_no_dialogo('sim')
        espera(lambda: 'terminada' in self.id('lote-titulo').text, mensagem='o fim da aplicação')
        espera(lambda: self.banco.sql("select count(*) from tConfVeiculo where IdVeiculo between 300000 and 300399 "
                                      "and Secao = 14 and Token = 1 and Status = 'P' and Valor = '20';")[0][0] == '0')


if __name__ == '__main__':
    unittest.main(verbosity=2)
