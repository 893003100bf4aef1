// The page: the session first, then the vehicle, profile and fleet views.
import { quandoPerderSessao } from './api.js';
import { ligaAbas } from './abas.js';
import { ferramentasDeArquivo } from './arquivos.js';
import { confirma } from './dialogo.js';
import { $, poe } from './dom.js';
import { Editor } from './editor.js';
import { ferramentaHistorico } from './historico.js';
import { ligaLote } from './lote.js';
import { ferramentaGravarComoPerfil, ligaVisaoDePerfis, Perfis } from './perfis.js';
import { mostraQuem, pedeEntrada, sai, sessaoAtual } from './sessao.js';
import { ferramentaDeImportar, ligaBusca } from './veiculo.js';

const perfis = new Perfis();
const editorVeiculo = new Editor($('editor-veiculo'), 'veiculo');
const editorPerfil = new Editor($('editor-perfil'), 'perfil');
const visaoPerfis = ligaVisaoDePerfis(editorPerfil, perfis);
const busca = ligaBusca(editorVeiculo);

poe(editorVeiculo.ferramentas,
  ferramentaDeImportar(editorVeiculo, perfis),
  ferramentaGravarComoPerfil(editorVeiculo, perfis),
  ferramentaHistorico(editorVeiculo),
  ferramentasDeArquivo(editorVeiculo));
poe(editorPerfil.ferramentas,
  ferramentaGravarComoPerfil(editorPerfil, perfis, (numero) => visaoPerfis.abre(numero)),
  ferramentaHistorico(editorPerfil),
  ferramentasDeArquivo(editorPerfil));
ligaLote($('visao-lote'), perfis);
const visoes = ligaAbas($('lista-visoes'));

const sujo = () => editorVeiculo.sujo() || editorPerfil.sujo();

let saindo = false;
window.addEventListener('beforeunload', (ev) => {
  if (saindo || !sujo()) return;
  ev.preventDefault();
  ev.returnValue = '';
});

// After a session that expired the views are as they were, unsaved edits included.
async function comeca(sessao) {
  mostraQuem(sessao);
  $('visoes').hidden = false;
  visoes.escolhe(visoes.selecionada() || $('aba-veiculo'));
  const lista = perfis.atualiza();
  if (!editorVeiculo.alvo && !editorPerfil.alvo && !(await abreDoEndereco())) $('busca-veiculo').focus();
  await lista;
}

// #veiculo=N in the address opens that vehicle (a link, a bookmark).
async function abreDoEndereco() {
  const pedido = /^#veiculo=(-?\d+)$/.exec(location.hash);
  if (!pedido || Number(pedido[1]) === editorVeiculo.alvo?.numero) return false;
  visoes.escolhe($('aba-veiculo'));
  await busca.abre(Number(pedido[1]));
  return true;
}
window.addEventListener('hashchange', abreDoEndereco);

async function entra(mensagem) {
  $('visoes').hidden = true;
  for (const id of ['visao-veiculo', 'visao-perfil', 'visao-lote']) $(id).hidden = true;
  await comeca(await pedeEntrada(mensagem));
}

quandoPerderSessao((erro) => {
  if (!$('entrada').hidden) return;
  entra(erro.message);
});

$('sair').addEventListener('click', async () => {
  if (sujo() && !(await confirma('Sair', 'Há alterações não salvas. Sair e descartá-las?', 'Sair'))) return;
  await sai();
  saindo = true;
  location.replace('/');
});

const sessao = await sessaoAtual();
if (sessao) await comeca(sessao);
else await entra('');
