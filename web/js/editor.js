// One owner's fields, a vehicle's or a profile's: the six sections as tabs,
// each field with its legend, unit and range; edits marked against what was
// loaded; Save with the server's checks shown beside each field, and the
// lost-update dialog.
import { api, caminhoDoAlvo, ErroApi } from './api.js';
import { ligaAbas } from './abas.js';
import { pergunta } from './dialogo.js';
import { el, limpa, plural, poe, texto } from './dom.js';

// The window's tab names, for the catalogue's sections in order.
const NOMES_DAS_ABAS = ['Sensores e Atuadores', 'Opções do Menu', 'Comunicação Celular', 'GPS e Hodômetro',
  'Modo de Economia', 'Conexão com a Central'];

export const chave = (secao, token) => `${secao}.${token}`;

function faixaLegivel(campo) {
  const m = /^(-?\d+)\.\.(-?\d+)$/.exec(campo.faixa || '');
  if (m) return `de ${m[1]} a ${m[2]}`;
  if (campo.faixa) return campo.faixa;
  return campo.tipo === 'b' ? '0 ou 1' : '';
}

export class Editor {
  // tipo: 'veiculo' or 'perfil'; extras(editor) adds the owner's tools (profiles, history, files).
  constructor(raiz, tipo) {
    this.raiz = raiz;
    this.tipo = tipo;
    this.alvo = null; // the header the server sent
    this.acao = 'edicao'; // what the unsaved values came from: edicao, importacao or restauracao
    this.campos = new Map(); // chave -> {dados, entrada, linha, falha}
    this.ouvintes = [];
    this.monta();
  }

  aoCarregar(f) {
    this.ouvintes.push(f);
  }

  monta() {
    const id = this.tipo;
    this.cabecalho = el('div', { class: 'cabecalho', id: `cabecalho-${id}` });
    this.btnSalvar = el('button', { type: 'button', class: 'principal', id: `salvar-${id}`, disabled: true,
      onclick: () => this.grava() }, 'Salvar configurações');
    this.btnRestaurar = el('button', { type: 'button', id: `restaurar-${id}`, disabled: true,
      onclick: () => this.restaura() }, 'Restaurar definições');
    this.contagem = el('span', { class: 'contagem', id: `contagem-${id}`, 'aria-live': 'polite' });
    this.acoes = el('div', { class: 'acoes', role: 'group', 'aria-label': 'Ações' },
      this.btnSalvar, this.btnRestaurar, this.contagem);
    this.ferramentas = el('div', { class: 'ferramentas' });
    this.mensagem = el('p', { class: 'mensagem', id: `mensagem-${id}`, role: 'status', tabindex: '-1' });
    this.resumoFalha = el('div', { class: 'falha', id: `falha-${id}`, role: 'alert', hidden: true });
    this.listaAbas = el('div', { role: 'tablist', class: 'abas', 'aria-label': 'Seções' });
    this.paineis = el('div', { class: 'paineis' });
    this.extras = el('div', { class: 'extras' });
    this.corpo = el('div', { class: 'corpo-editor', hidden: true },
      this.cabecalho, this.acoes, this.ferramentas, this.mensagem, this.resumoFalha,
      this.listaAbas, this.paineis, this.extras);
    poe(limpa(this.raiz), this.corpo);
    this.abas = ligaAbas(this.listaAbas);
  }

  // Loads an owner (sentido '>' or '<' steps as the window's arrows).
  async carrega(numero, sentido = '=') {
    const alvo = { tipo: this.tipo, numero };
    const sufixo = sentido === '=' ? '' : `?sentido=${encodeURIComponent(sentido)}`;
    const dados = await api.get(caminhoDoAlvo(alvo) + sufixo);
    this.mostra(dados);
    return dados;
  }

  mostra(dados) {
    const abaAntes = this.abas.selecionada()?.dataset.secao;
    // A keyboard user stays where they were when the fields are rebuilt (after a save).
    const focado = this.corpo.contains(document.activeElement) ? document.activeElement.id : '';
    this.alvo = dados.alvo;
    this.acao = 'edicao';
    this.mostraCabecalho();
    this.montaCampos(dados.campos, abaAntes);
    this.corpo.hidden = false;
    this.limpaFalhas();
    texto(this.mensagem, '');
    this.atualizaEstado();
    for (const f of this.ouvintes) f(this);
    if (focado) document.getElementById(focado)?.focus();
    performance.mark(`tarvik:campos-${this.tipo}`); // bench/pagina.py: the fields are shown
  }

  mostraCabecalho() {
    const a = this.alvo;
    const item = (rotulo, valor, id) => [el('dt', {}, rotulo), el('dd', { id: `${this.tipo}-${id}` }, valor)];
    const lista = this.tipo === 'veiculo'
      ? el('dl', {}, item('Número', String(a.numero), 'numero'), item('Nome', a.nome, 'nome'),
        item('Rastreador', String(a.rastreador), 'rastreador'), item('Firmware', a.versao, 'versao'))
      : el('dl', {}, item('Número', String(a.numero), 'numero'), item('Nome', a.nome, 'nome'));
    const nota = this.tipo === 'veiculo'
      ? el('p', { class: 'nota' }, 'Nome, rastreador e firmware vêm do cadastro da frota e não se alteram aqui.')
      : null;
    const bloqueio = a.editavel === false
      ? el('p', { class: 'bloqueado', id: `motivo-${this.tipo}`, role: 'note' },
        'Este veículo não pode ser editado: ', el('strong', {}, a.motivo || 'motivo não informado'), '.')
      : null;
    poe(limpa(this.cabecalho), lista, nota, bloqueio);
  }

  montaCampos(campos, abaAntes) {
    const secoes = [...new Set(campos.map((c) => c.secao))].slice(0, NOMES_DAS_ABAS.length);
    limpa(this.listaAbas);
    limpa(this.paineis);
    this.campos.clear();
    secoes.forEach((secao, i) => {
      const idAba = `aba-${this.tipo}-${secao}`, idPainel = `painel-${this.tipo}-${secao}`;
      const aba = el('button', { type: 'button', role: 'tab', id: idAba, 'aria-controls': idPainel,
        'aria-selected': 'false', tabindex: '-1', 'data-secao': String(secao) }, NOMES_DAS_ABAS[i]);
      const grade = el('div', { class: 'grade' });
      for (const c of campos.filter((c) => c.secao === secao)) grade.append(this.linhaDoCampo(c));
      this.listaAbas.append(aba);
      this.paineis.append(el('div', { role: 'tabpanel', id: idPainel, 'aria-labelledby': idAba, hidden: true }, grade));
    });
    const inicial = this.listaAbas.querySelector(`[data-secao="${abaAntes}"]`) || this.listaAbas.firstElementChild;
    if (inicial) this.abas.escolhe(inicial);
  }

  linhaDoCampo(c) {
    const k = chave(c.secao, c.token), id = `campo-${this.tipo}-${c.secao}-${c.token}`;
    const idFalha = `falha-${this.tipo}-${c.secao}-${c.token}`, idFaixa = `faixa-${this.tipo}-${c.secao}-${c.token}`;
    const faixa = faixaLegivel(c);
    const entrada = el('input', {
      id, value: c.valor, autocomplete: 'off', spellcheck: 'false', inputmode: 'text',
      'data-secao': String(c.secao), 'data-token': String(c.token),
      'aria-describedby': `${idFaixa} ${idFalha}`,
      readOnly: !c.alteravel, 'aria-readonly': c.alteravel ? null : 'true',
      title: c.alteravel ? null : 'Somente leitura para este rastreador ou este login',
    });
    entrada.value = c.valor;
    const falha = el('p', { class: 'falha-campo', id: idFalha, role: 'alert', hidden: true });
    const linha = el('div', { class: c.alteravel ? 'campo' : 'campo fixo', 'data-chave': k },
      el('label', { for: id }, c.legenda),
      el('span', { class: 'valor' }, entrada, el('span', { class: 'unidade' }, c.sufixo || '')),
      // A vehicle closed as a whole says so once, above; here only what this field alone may not change.
      el('span', { class: 'faixa', id: idFaixa }, faixa,
        c.alteravel || this.alvo.editavel === false ? '' : `${faixa ? ' · ' : ''}somente leitura`),
      falha);
    entrada.addEventListener('input', () => {
      this.mostraFalhaDoCampo(k, '');
      this.atualizaEstado();
    });
    this.campos.set(k, { dados: c, carregado: c.valor, entrada, linha, falha });
    return linha;
  }

  // The fields whose value differs from the one loaded.
  alterados() {
    return [...this.campos.values()].filter((c) => c.entrada.value !== c.carregado);
  }

  sujo() {
    return this.alvo !== null && this.alterados().length > 0;
  }

  atualizaEstado() {
    const n = this.alterados().length;
    for (const c of this.campos.values()) c.linha.classList.toggle('alterado', c.entrada.value !== c.carregado);
    for (const aba of this.listaAbas.children) {
      const painel = document.getElementById(aba.getAttribute('aria-controls'));
      aba.classList.toggle('com-alteracao', !!painel.querySelector('.campo.alterado'));
      aba.classList.toggle('com-falha', !!painel.querySelector('.campo.invalido'));
    }
    this.btnSalvar.disabled = n === 0 || this.alvo?.editavel === false;
    this.btnRestaurar.disabled = n === 0;
    texto(this.contagem, n ? `${plural(n, 'campo alterado', 'campos alterados')}, não salvo${n === 1 ? '' : 's'}` : '');
  }

  // Values put as unsaved edits (a profile imported, a save restored):
  // only fields this login may change; empty values only when asked.
  poeAlteracoes(valores, { vazios = false, acao = 'importacao' } = {}) {
    this.acao = acao; // the save tells the server, whose history names it
    let postos = 0, ignorados = 0;
    for (const v of valores) {
      const c = this.campos.get(chave(v.secao, v.token));
      if (!c || (!vazios && v.valor === '')) continue;
      if (!c.dados.alteravel) {
        if (v.valor !== c.entrada.value) ignorados++;
        continue;
      }
      if (c.entrada.value !== v.valor) {
        c.entrada.value = v.valor;
        postos++;
      }
    }
    this.atualizaEstado();
    return { postos, ignorados };
  }

  restaura() {
    for (const c of this.campos.values()) c.entrada.value = c.carregado;
    this.limpaFalhas();
    this.atualizaEstado();
    this.avisa('Valores carregados de volta; nada foi gravado.');
  }

  avisa(t, classe = '') {
    this.mensagem.className = `mensagem ${classe}`;
    texto(this.mensagem, t);
  }

  limpaFalhas() {
    for (const k of this.campos.keys()) this.mostraFalhaDoCampo(k, '');
    this.resumoFalha.hidden = true;
    limpa(this.resumoFalha);
    this.atualizaEstado();
  }

  mostraFalhaDoCampo(k, mensagem) {
    const c = this.campos.get(k);
    if (!c) return;
    texto(c.falha, mensagem);
    c.falha.hidden = !mensagem;
    c.linha.classList.toggle('invalido', !!mensagem);
    c.entrada.setAttribute('aria-invalid', mensagem ? 'true' : 'false');
  }

  mostraFalha(mensagem, itens = []) {
    poe(limpa(this.resumoFalha), el('p', {}, mensagem), itens.length ? el('ul', {}, itens) : null);
    this.resumoFalha.hidden = false;
  }

  // Every field with the value loaded and the one to store: the server
  // checks them all and writes those that changed.
  camposParaGravar() {
    return [...this.campos.values()].map((c) => ({
      secao: c.dados.secao, token: c.dados.token, valor: c.entrada.value, carregado: c.carregado,
    }));
  }

  async grava(sobrescrever = false) {
    // Save stays enabled (and focused) while it runs: a disabled button would drop the keyboard's focus.
    if (!this.sujo() || this.gravando) return;
    this.gravando = true;
    let divergencia = null;
    this.limpaFalhas();
    this.avisa('Gravando…');
    try {
      const pedido = {
        alvo: { tipo: this.tipo, numero: this.alvo.numero }, campos: this.camposParaGravar(), sobrescrever,
        acao: this.acao,
      };
      // The edits were made for the tracker and firmware shown: the server refuses them under others.
      if (this.tipo === 'veiculo') pedido.carregado = { rastreador: this.alvo.rastreador, versao: this.alvo.versao };
      const r = await api.post('/api/v1/gravacoes', pedido);
      await this.carrega(this.alvo.numero);
      this.avisa(r.mensagem, 'ok');
      // Save is disabled once saved: the message that tells the outcome takes the focus.
      const foco = document.activeElement;
      if (!this.corpo.contains(foco) || foco.disabled) this.mensagem.focus();
    } catch (e) {
      this.atualizaEstado();
      if (!(e instanceof ErroApi)) throw e;
      if (e.status === 422 && e.corpo.falhas) this.mostraFalhasDosCampos(e);
      else if (e.status === 409 && e.corpo.campos) divergencia = e;
      else if (e.tipo === 'catalogo-mudou') await this.recarregaComDigitados(e.message);
      else {
        this.avisa('');
        this.mostraFalha(e.message);
      }
    } finally {
      this.gravando = false;
    }
    if (divergencia) await this.divergencia(divergencia);
  }

  // The parameter catalogue changed under the page: the owner is shown again
  // on the new fields, and what was typed goes back where its field still is.
  async recarregaComDigitados(mensagem) {
    const digitados = new Map();
    for (const [k, c] of this.campos) if (c.entrada.value !== c.carregado) digitados.set(k, c.entrada.value);
    await this.carrega(this.alvo.numero);
    for (const [k, valor] of digitados) {
      const c = this.campos.get(k);
      if (c) c.entrada.value = valor;
    }
    this.atualizaEstado();
    this.mostraFalha(mensagem);
  }

  // Each failure in the red box beside its field (by section and token);
  // the first one's tab shown and its field focused.
  mostraFalhasDosCampos(e) {
    this.avisa('');
    const itens = [];
    let primeiro = null;
    for (const f of e.corpo.falhas) {
      const k = chave(f.secao, f.token);
      const c = this.campos.get(k);
      this.mostraFalhaDoCampo(k, f.mensagem);
      if (c && !primeiro) primeiro = c;
      itens.push(el('li', {}, `${f.legenda || k}: ${f.mensagem}`));
    }
    this.mostraFalha(e.message, itens);
    this.atualizaEstado();
    if (primeiro) {
      const painel = primeiro.linha.closest('[role="tabpanel"]');
      this.abas.escolhe(this.listaAbas.querySelector(`[aria-controls="${painel.id}"]`));
      primeiro.entrada.focus();
    }
  }

  // Another operator saved some of these fields since they were loaded.
  async divergencia(e) {
    this.avisa('');
    const linhas = e.corpo.campos.map((d) => {
      const c = this.campos.get(chave(d.secao, d.token));
      return el('tr', {}, el('th', { scope: 'row' }, d.legenda || chave(d.secao, d.token)),
        el('td', {}, d.carregado), el('td', {}, c ? c.entrada.value : ''), el('td', {}, d.atual), el('td', {}, d.autor));
    });
    const tabela = el('table', { class: 'tabela', id: 'tabela-divergencia' },
      el('thead', {}, el('tr', {}, ['Campo', 'Carregado', 'Seu valor', 'Valor atual', 'Gravado por']
        .map((t) => el('th', { scope: 'col' }, t)))),
      el('tbody', {}, linhas));
    const escolha = await pergunta('Outro operador gravou estes campos', [
      el('p', {}, e.message),
      tabela,
      el('p', {}, 'Descartar: fica com os valores atuais nesses campos (suas outras alterações continuam por salvar). ' +
        'Sobrescrever: grava os seus valores por cima, só nesses campos e nos que você alterou. Cancelar: nada muda.'),
    ], [
      { valor: 'descartar', texto: 'Descartar os meus' },
      { valor: 'sobrescrever', texto: 'Sobrescrever', classe: 'perigo' },
      { valor: 'cancelar', texto: 'Cancelar' },
    ]);
    if (escolha === 'cancelar') {
      this.avisa('Nada foi gravado.');
      return;
    }
    for (const d of e.corpo.campos) {
      const c = this.campos.get(chave(d.secao, d.token));
      if (!c) continue;
      c.carregado = d.atual; // what is stored now is what these edits answer
      if (escolha === 'descartar') c.entrada.value = d.atual;
    }
    this.atualizaEstado();
    if (escolha === 'sobrescrever') await this.grava(true);
    else this.avisa(`Valores atuais postos em ${plural(e.corpo.campos.length, 'campo', 'campos')}; nada foi gravado.`);
  }

  // Every field's current value, for a new profile.
  valores() {
    return [...this.campos.values()].map((c) => ({ secao: c.dados.secao, token: c.dados.token, valor: c.entrada.value }));
  }

  catalogo() {
    return [...this.campos.values()].map((c) => c.dados);
  }
}
