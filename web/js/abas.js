// An ARIA tablist: click or arrow keys (Home, End) move between tabs, and
// only the selected tab is in the tab order.
export function ligaAbas(lista, aoEscolher) {
  const abas = () => [...lista.querySelectorAll('[role="tab"]')];
  const escolhe = (aba, foca) => {
    for (const a of abas()) {
      const sim = a === aba;
      a.setAttribute('aria-selected', String(sim));
      a.tabIndex = sim ? 0 : -1;
      const painel = document.getElementById(a.getAttribute('aria-controls'));
      if (painel) painel.hidden = !sim;
    }
    if (foca) aba.focus();
    aoEscolher?.(aba);
  };
  lista.addEventListener('click', (ev) => {
    const aba = ev.target.closest('[role="tab"]');
    if (aba && lista.contains(aba)) escolhe(aba, false);
  });
  lista.addEventListener('keydown', (ev) => {
    const todas = abas();
    const i = todas.indexOf(document.activeElement);
    if (i < 0) return;
    const proxima = { ArrowRight: i + 1, ArrowLeft: i - 1, Home: 0, End: todas.length - 1 }[ev.key];
    if (proxima === undefined) return;
    ev.preventDefault();
    escolhe(todas[(proxima + todas.length) % todas.length], true);
  });
  return {
    escolhe: (aba) => escolhe(aba, false),
    selecionada: () => abas().find((a) => a.getAttribute('aria-selected') === 'true'),
  };
}
