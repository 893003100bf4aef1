// Fleet changes: a selection of vehicles and a source (a profile, a vehicle
// or a configuration file), the dry run as a table one can sort and
// filter, then the run on the server with its progress, cancel, the report
// as CSV and the undo of a run.
import { api, ErroApi } from './api.js';
import { confirma } from './dialogo.js';
import { $, el, limpa, plural, texto } from './dom.js';

const INTERVALO_MS = 250;

const COLUNAS = [
  { chave: 'numero', titulo: 'Número', numero: true },
  { chave: 'nome', titulo: 'Nome' },
  { chave: 'rastreador', titulo: 'Rastreador', numero: true },
  { chave: 'versao', titulo: 'Firmware' },
  { chave: 'resultado', titulo: 'Resultado' },
  { chave: 'alteracoes', titulo: 'Alterações', numero: true },
  { chave: 'detalhe', titulo: 'Detalhe' },
];

function campo(id, rotulo, atributos = {}, dica = '', classe = '') {
  const entrada = el('input', { id, name: id, autocomplete: 'off', ...atributos });
  return el('div', { class: `linha-form ${classe}` }, el('label', { for: id }, rotulo), entrada,
    dica ? el('span', { class: 'dica' }, dica) : '');
}

// A file input shown as a button with the chosen file's name beside it.
function escolhaDeArquivo(id, rotulo) {
  const entrada = el('input', { type: 'file', id, accept: '.json,application/json', class: 'oculto-visual' });
  const nome = el('span', { class: 'dica', id: `${id}-nome` }, 'nenhum arquivo escolhido');
  const botao = el('label', { for: id, class: 'botao', tabindex: '0', role: 'button' }, rotulo);
  botao.addEventListener('keydown', (ev) => {
    if (ev.key === 'Enter' || ev.key === ' ') {
      ev.preventDefault();
      entrada.click();
    }
  });
  entrada.addEventListener('change', () => {
    nome.textContent = entrada.files[0]?.name || 'nenhum arquivo escolhido';
    if (entrada.files[0]) document.getElementById('lote-fonte-arquivo-escolha').checked = true;
  });
  return el('span', { class: 'arquivo' }, entrada, botao, nome);
}

function marcador(id, rotulo, dica = '') {
  return el('div', { class: 'marcador' }, el('input', { type: 'checkbox', id, name: id }),
    el('label', { for: id }, rotulo), dica ? el('span', { class: 'dica' }, dica) : '');
}

function montaFormulario(perfis) {
  const escolhaPerfil = el('select', { id: 'lote-perfil', 'aria-label': 'Perfil de origem' });
  perfis.aoMudar((lista) => {
    limpa(escolhaPerfil);
    for (const p of lista) escolhaPerfil.append(el('option', { value: String(p.numero) }, `${p.nome} (${p.numero})`));
  });
  const fonte = (valor, rotulo, controle) => el('div', { class: 'fonte' },
    el('input', { type: 'radio', name: 'lote-fonte', id: `lote-fonte-${valor}-escolha`, value: valor, checked: valor === 'perfil' }),
    el('label', { for: `lote-fonte-${valor}-escolha` }, rotulo), controle);
  const formulario = el('form', { id: 'form-lote', class: 'form-lote', novalidate: true },
    el('fieldset', { class: 'selecao' }, el('legend', {}, 'Veículos (todos os critérios juntos)'),
      campo('lote-veiculos', 'Números', { placeholder: '100000, 100010-100020' }, 'números e faixas, separados por vírgula', 'largo'),
      campo('lote-nome', 'Nome', { placeholder: 'Furgão*' }, '* qualquer sequência, ? um caractere'),
      campo('lote-modelo', 'Rastreador', { inputmode: 'numeric', placeholder: '1310' }),
      campo('lote-de', 'Do número', { inputmode: 'numeric' }),
      campo('lote-ate', 'Até o número', { inputmode: 'numeric' }),
      campo('lote-firmware-min', 'Firmware a partir de', { placeholder: '2.10' }),
      campo('lote-firmware-abaixo', 'Firmware abaixo de', { placeholder: '3.0' }),
      marcador('lote-todos', 'Toda a frota', 'sem outro critério')),
    el('fieldset', {}, el('legend', {}, 'Valores de'),
      fonte('perfil', 'Perfil', escolhaPerfil),
      fonte('veiculo', 'Veículo', el('input', { id: 'lote-fonte-numero', inputmode: 'numeric', 'aria-label': 'Número do veículo de origem', placeholder: 'número' })),
      fonte('arquivo', 'Arquivo', escolhaDeArquivo('lote-fonte-arquivo', 'Escolher…'))),
    el('fieldset', {}, el('legend', {}, 'Quais campos'),
      campo('lote-secoes', 'Só as seções', { placeholder: '14, 16' }),
      campo('lote-campos', 'Só os campos', { placeholder: '14.1, 14.9' }, 'vazio: todos os campos da origem'),
      marcador('lote-sobrescrever', 'Sobrescrever', 'grava mesmo onde outro operador gravou depois da simulação'),
      marcador('lote-tudo', 'Tudo ou nada', 'uma falha e nenhum veículo é gravado')),
    el('div', { class: 'botoes' }, el('button', { type: 'submit', class: 'principal', id: 'lote-simular' }, 'Simular')));
  // Choosing a source's value chooses that source.
  const marca = (valor) => () => { formulario.querySelector(`#lote-fonte-${valor}-escolha`).checked = true; };
  escolhaPerfil.addEventListener('change', marca('perfil'));
  formulario.querySelector('#lote-fonte-numero').addEventListener('input', marca('veiculo'));
  return formulario;
}

const lista = (t) => t.split(',').map((s) => s.trim()).filter(Boolean);
const valor = (id) => $(id).value.trim();

async function pedidoDoFormulario() {
  const selecao = {};
  const numero = (id, chave) => {
    if (!valor(id)) return;
    const n = Number(valor(id));
    if (!Number.isInteger(n)) throw new ErroApi(400, { mensagem: `${$(id).labels[0].textContent}: “${valor(id)}” não é um número.` });
    selecao[chave] = n;
  };
  if (valor('lote-veiculos')) selecao.veiculos = valor('lote-veiculos');
  if (valor('lote-nome')) selecao.nome = valor('lote-nome');
  numero('lote-modelo', 'modelo');
  numero('lote-de', 'de');
  numero('lote-ate', 'ate');
  if (valor('lote-firmware-min')) selecao.firmware_min = valor('lote-firmware-min');
  if (valor('lote-firmware-abaixo')) selecao.firmware_abaixo = valor('lote-firmware-abaixo');
  if ($('lote-todos').checked) selecao.todos = true;
  const tipo = document.querySelector('input[name="lote-fonte"]:checked').value;
  let fonte;
  if (tipo === 'perfil') fonte = { perfil: Number($('lote-perfil').value) };
  else if (tipo === 'veiculo') {
    if (!/^-?\d+$/.test(valor('lote-fonte-numero')))
      throw new ErroApi(400, { mensagem: 'Diga o número do veículo de origem.' });
    fonte = { veiculo: Number(valor('lote-fonte-numero')) };
  }
  else {
    const arquivo = $('lote-fonte-arquivo').files[0];
    if (!arquivo) throw new ErroApi(400, { mensagem: 'Escolha o arquivo de configuração de origem.' });
    fonte = { arquivo: await arquivo.text() };
  }
  const pedido = { selecao, fonte, sobrescrever: $('lote-sobrescrever').checked, tudo_ou_nada: $('lote-tudo').checked };
  if (valor('lote-secoes')) pedido.secoes = lista(valor('lote-secoes')).map(Number);
  if (valor('lote-campos')) pedido.campos = lista(valor('lote-campos'));
  return pedido;
}

// The plan's rows: sorted by a column (a header button), filtered by text and result.
class TabelaDoPlano {
  constructor() {
    this.linhas = [];
    this.ordem = { chave: 'numero', sobe: true };
    this.filtro = el('input', { id: 'lote-filtro', type: 'search', autocomplete: 'off', placeholder: 'número, nome, detalhe…' });
    this.resultado = el('select', { id: 'lote-filtro-resultado' });
    this.contagem = el('span', { class: 'situacao', id: 'lote-contagem', 'aria-live': 'polite' });
    this.cabecas = COLUNAS.map((c) => {
      const botao = el('button', { type: 'button', class: 'ordena', 'data-chave': c.chave }, c.titulo);
      botao.addEventListener('click', () => this.ordena(c.chave));
      return el('th', { scope: 'col', 'aria-sort': 'none' }, botao);
    });
    this.corpo = el('tbody');
    this.raiz = el('div', { class: 'plano' },
      el('div', { class: 'filtros' },
        el('label', { for: 'lote-filtro' }, 'Filtrar'), this.filtro,
        el('label', { for: 'lote-filtro-resultado' }, 'Resultado'), this.resultado, this.contagem),
      el('div', { class: 'rolagem alta' }, el('table', { class: 'tabela', id: 'tabela-lote' },
        el('thead', {}, el('tr', {}, this.cabecas)), this.corpo)));
    this.filtro.addEventListener('input', () => this.desenha());
    this.resultado.addEventListener('change', () => this.desenha());
  }

  mostra(linhas) {
    this.linhas = linhas || [];
    const antes = this.resultado.value;
    limpa(this.resultado).append(el('option', { value: '' }, 'Todos'));
    for (const r of [...new Set(this.linhas.map((l) => l.resultado))].sort())
      this.resultado.append(el('option', { value: r }, r));
    this.resultado.value = [...this.resultado.options].some((o) => o.value === antes) ? antes : '';
    this.desenha();
  }

  ordena(chave) {
    this.ordem = { chave, sobe: this.ordem.chave === chave ? !this.ordem.sobe : true };
    this.desenha();
  }

  visiveis() {
    const t = this.filtro.value.trim().toLocaleLowerCase('pt-BR');
    const r = this.resultado.value;
    const { chave, sobe } = this.ordem;
    const numerica = COLUNAS.find((c) => c.chave === chave).numero;
    return this.linhas
      .filter((l) => (!r || l.resultado === r) &&
        (!t || [l.numero, l.nome, l.rastreador, l.versao, l.resultado, l.detalhe].join(' ').toLocaleLowerCase('pt-BR').includes(t)))
      .sort((a, b) => {
        const d = numerica ? (a[chave] ?? 0) - (b[chave] ?? 0) : String(a[chave] ?? '').localeCompare(String(b[chave] ?? ''), 'pt-BR');
        return (sobe ? d : -d) || a.numero - b.numero;
      });
  }

  desenha() {
    this.cabecas.forEach((th, i) => th.setAttribute('aria-sort', COLUNAS[i].chave !== this.ordem.chave ? 'none'
      : this.ordem.sobe ? 'ascending' : 'descending'));
    const linhas = this.visiveis();
    limpa(this.corpo);
    for (const l of linhas) this.corpo.append(this.linha(l));
    texto(this.contagem, `${linhas.length} de ${plural(this.linhas.length, 'veículo', 'veículos')}`);
  }

  linha(l) {
    const detalhes = [...(l.campos || []).map((c) => `${c.secao}.${c.token} ${c.legenda}: ${c.anterior} → ${c.novo}`),
      ...(l.falhas || []).map((f) => `${f.secao}.${f.token}: ${f.mensagem}`)];
    // The fields one by one under a short summary; the server's own text where there are none.
    const resumo = [l.campos?.length ? plural(l.campos.length, 'campo', 'campos') : '',
      l.falhas?.length ? plural(l.falhas.length, 'falha', 'falhas') : ''].filter(Boolean).join(', ');
    const detalhe = detalhes.length
      ? el('details', {}, el('summary', {}, resumo), el('ul', {}, detalhes.map((d) => el('li', {}, d))))
      : (l.detalhe || l.motivo || '');
    const classe = `resultado-${String(l.resultado || '').replace(/[^a-z]+/gi, '-').toLowerCase()}`;
    return el('tr', { class: (l.falhas || []).length ? 'com-falha' : '' },
      el('td', { class: 'num' }, String(l.numero)), el('td', {}, l.nome), el('td', { class: 'num' }, String(l.rastreador ?? '')),
      el('td', {}, l.versao), el('td', {}, el('span', { class: `selo ${classe}` }, l.resultado)),
      el('td', { class: 'num' }, String(l.alteracoes ?? '')), el('td', {}, detalhe));
  }
}

export function ligaLote(raiz, perfis) {
  const formulario = montaFormulario(perfis);
  const tabela = new TabelaDoPlano();
  const resumo = el('p', { id: 'lote-resumo', class: 'mensagem', role: 'status' });
  const falha = el('p', { id: 'lote-falha', class: 'falha', role: 'alert', hidden: true });
  const aplicar = el('button', { type: 'button', class: 'principal', id: 'lote-aplicar' }, 'Aplicar à frota');
  const cancelar = el('button', { type: 'button', class: 'perigo', id: 'lote-cancelar', hidden: true }, 'Cancelar execução');
  const progresso = el('progress', { id: 'lote-progresso', max: '1', value: '0', 'aria-label': 'Progresso da execução' });
  const andamento = el('span', { id: 'lote-andamento', class: 'situacao', 'aria-live': 'polite' });
  const relatorio = el('a', { class: 'botao', id: 'lote-relatorio', href: '#', download: '', hidden: true }, 'Baixar relatório (CSV)');
  const desfazer = el('button', { type: 'button', id: 'lote-desfazer', hidden: true }, 'Desfazer esta execução');
  const barra = el('div', { class: 'execucao', hidden: true }, progresso, andamento);
  const resultado = el('section', { id: 'lote-plano', hidden: true, 'aria-label': 'Plano' },
    el('h2', { id: 'lote-titulo' }, 'Simulação'), resumo, el('div', { class: 'acoes' }, aplicar, cancelar, relatorio, desfazer),
    barra, tabela.raiz);
  // Any earlier run, by the id that tarvik-cli, the window or this page printed.
  const idDesfazer = el('input', { id: 'lote-desfazer-id', autocomplete: 'off', spellcheck: 'false',
    placeholder: '00000000-0000-0000-0000-000000000000' });
  const desfazerOutro = el('form', { class: 'linha-form desfazer-outro', novalidate: true },
    el('label', { for: 'lote-desfazer-id' }, 'Desfazer um lote pelo id'), idDesfazer,
    el('button', { type: 'submit', id: 'lote-desfazer-simular' }, 'Simular o desfazer'));
  limpa(raiz).append(el('h2', {}, 'Alterações em lote'), formulario, desfazerOutro, falha, resultado);

  let plano = null;
  let cancelando = false; // a cancel of the run shown was accepted by the server

  const mostraFalha = (e) => {
    texto(falha, e.message);
    falha.hidden = false;
  };

  const mostraPlano = (p) => {
    plano = p;
    falha.hidden = true;
    resultado.hidden = false;
    const terminado = p.estado === 'terminado', aplicando = p.estado === 'aplicando';
    texto($('lote-titulo'), terminado ? 'Execução terminada' : aplicando ? 'Aplicando…' : 'Simulação: nada foi gravado');
    let t = (p.resumo || '').trim();
    if (p.mensagem) t += `${t ? ' ' : ''}${p.mensagem}`;
    if (p.inexistentes?.length) t += ` Não existem: ${p.inexistentes.join(', ')}.`;
    if (p.lote) t += `\nLote ${p.lote} (para desfazê-lo depois, pelo id).`;
    texto(resumo, t);
    aplicar.hidden = p.estado !== 'simulado';
    cancelar.hidden = !aplicando;
    barra.hidden = !aplicando && !terminado;
    progresso.max = Math.max(1, p.total || 0);
    progresso.value = p.feitos ?? (terminado ? p.total : 0);
    const feitos = `${p.feitos ?? 0} de ${plural(p.total ?? 0, 'veículo', 'veículos')}`;
    // A cancel asked for stays said until the run stops at it.
    texto(andamento, aplicando && cancelando ? `${feitos}: cancelando…` : feitos);
    relatorio.hidden = !terminado;
    relatorio.href = `/api/v1/lotes/${encodeURIComponent(p.id)}/relatorio`;
    desfazer.hidden = !(terminado && p.lote);
    if (p.linhas) tabela.mostra(p.linhas);
  };

  const acompanha = async () => {
    if (!plano) return;
    try {
      const p = await api.get(`/api/v1/lotes/${encodeURIComponent(plano.id)}`);
      mostraPlano({ ...plano, ...p, linhas: p.linhas ?? plano.linhas });
      if (p.estado === 'aplicando') setTimeout(acompanha, INTERVALO_MS);
      else cancelar.hidden = true;
    } catch (e) {
      if (!(e instanceof ErroApi)) throw e;
      mostraFalha(e);
    }
  };

  // One dry run at a time; the button stays enabled, so the keyboard's focus stays on it.
  let simulando = false;
  const simula = async (corpo) => {
    if (simulando) return;
    simulando = true;
    texto($('lote-titulo'), 'Simulando…');
    aplicar.hidden = true;
    try {
      mostraPlano(await api.post('/api/v1/lotes', corpo));
      $('lote-titulo').focus();
    } catch (e) {
      if (!(e instanceof ErroApi)) throw e;
      if (plano) mostraPlano(plano); // the earlier plan, its report link included, as it was
      mostraFalha(e);
    } finally {
      simulando = false;
    }
  };

  formulario.addEventListener('submit', async (ev) => {
    ev.preventDefault();
    try {
      await simula(await pedidoDoFormulario());
    } catch (e) {
      if (!(e instanceof ErroApi)) throw e;
      mostraFalha(e);
    }
  });

  aplicar.addEventListener('click', async () => {
    if (!plano) return;
    const n = plano.linhas?.filter((l) => l.alteracoes > 0).length ?? plano.total;
    if (!(await confirma('Aplicar à frota', `Gravar as alterações simuladas em ${plural(n, 'veículo', 'veículos')}?`, 'Aplicar')))
      return;
    try {
      const p = await api.post(`/api/v1/lotes/${encodeURIComponent(plano.id)}/aplicacao`);
      cancelando = false;
      mostraPlano({ ...plano, ...p, feitos: 0 });
      cancelar.focus();
      setTimeout(acompanha, INTERVALO_MS);
    } catch (e) {
      if (!(e instanceof ErroApi)) throw e;
      mostraFalha(e);
    }
  });

  cancelar.addEventListener('click', async () => {
    try {
      await api.post(`/api/v1/lotes/${encodeURIComponent(plano.id)}/cancelamento`);
      cancelando = true;
      texto(andamento, `${andamento.textContent}: cancelando…`);
    } catch (e) {
      if (!(e instanceof ErroApi)) throw e;
      mostraFalha(e);
    }
  });

  desfazer.addEventListener('click', () => simula({ fonte: { desfazer: plano.lote } }));
  desfazerOutro.addEventListener('submit', (ev) => {
    ev.preventDefault();
    if (idDesfazer.value.trim()) simula({ fonte: { desfazer: idDesfazer.value.trim() } });
  });

  $('lote-titulo').tabIndex = -1;
}
