#!/usr/bin/env python3
"""Writes a synthetic "Display Application Logs" text report for load tests of the viewer.

The report is well formed: a title line, an empty line, a small header block closed by a dash
line, then one log after another (five header lines and a message table). Each message line may
be followed by one to three continuation lines. The output depends only on the options, so the
same --seed always gives the same bytes.

Example: 1,000,000 messages in English, UTF-8, LF line ends:

    python3 bench/gen_report.py --lang english --messages 1000000 -o /tmp/big.txt

A one-line summary (lines, bytes, messages, logs, comments) goes to stderr.
Python 3 standard library only.
"""

import argparse
import os
import random
import sys
import unicodedata

# Report title and log header labels, in the order of the language list below.
LANGUAGES = ("english", "french", "german", "italian", "polish", "portuguese", "spanish", "chinese")

LABELS = {
    # title, log number, external ID, object, subobject, date/time/user, no messages
    "english": ("Display Application Logs", "Log number", "External ID", "Object", "Subobject",
                "Date/Time/User", "No messages exist"),
    "french": ("Afficher les journaux d'applications", "Numéro de journal", "Identification ext.",
               "Objet", "Sous-objet", "Date/heure/utilisateur", "Il n'existe aucun message."),
    "german": ("Anwendungsprotokolle anzeigen", "Protokollnummer", "Ext. Identifikation", "Objekt",
               "Unterobjekt", "Datum/Uhrzeit/Benutzer", "Keine Meldungen vorhanden"),
    "italian": ("Visualizzare registri dell'applicazione", "Numero registro", "Identificatore est.",
                "Oggetto", "Sottooggetto", "Data/Ora/Utente", "Non esistono messaggi"),
    "polish": ("Wyświetlanie logów aplikacji", "Numer logu", "Identyf. zewn.", "Obiekt",
               "Podobiekt", "Data/godzina/użytkownik", "Brak komunikatów"),
    "portuguese": ("Exibir logs de aplicação", "Nº de log", "Identificação ext.", "Objeto",
                   "Subobjeto", "Data/hora/usuário", "Não existem mensagens"),
    "spanish": ("Visualizar logs de aplicación", "Número de log", "Identificación ext.", "Objeto",
                "Objeto inferior", "Fecha/Hora/Usuario", "No existen mensajes"),
    "chinese": ("显示应用程序日志", "日志号", "外部标识符", "对象", "子对象", "日期/时间/用户",
                "不存在任何消息"),
}

# Header block lines ({d1}, {d2}: first and last day of the period), then the titles of the
# position, text, ID and number columns of the message table (the type column is always "T").
HEADER_BLOCK = {
    "english": ("Selection criteria: object ZVT*, subobject *, external ID *",
                "Period: from {d1} 00:00:00 to {d2} 23:59:59",
                "System VT1, client 100, list created by REPORTER"),
    "french": ("Critères de sélection : objet ZVT*, sous-objet *, identification externe *",
               "Période : du {d1} 00:00:00 au {d2} 23:59:59",
               "Système VT1, mandant 100, liste créée par REPORTER"),
    "german": ("Selektionskriterien: Objekt ZVT*, Unterobjekt *, externe Identifikation *",
               "Zeitraum: vom {d1} 00:00:00 bis {d2} 23:59:59",
               "System VT1, Mandant 100, Liste erstellt von REPORTER"),
    "italian": ("Criteri di selezione: oggetto ZVT*, sottooggetto *, identificatore esterno *",
                "Periodo: dal {d1} 00:00:00 al {d2} 23:59:59",
                "Sistema VT1, mandante 100, lista creata da REPORTER"),
    "polish": ("Kryteria selekcji: obiekt ZVT*, podobiekt *, identyfikator zewnętrzny *",
               "Okres: od {d1} 00:00:00 do {d2} 23:59:59",
               "System VT1, mandant 100, lista utworzona przez REPORTER"),
    "portuguese": ("Critérios de seleção: objeto ZVT*, subobjeto *, identificação externa *",
                   "Período: de {d1} 00:00:00 a {d2} 23:59:59",
                   "Sistema VT1, mandante 100, lista criada por REPORTER"),
    "spanish": ("Criterios de selección: objeto ZVT*, objeto inferior *, identificación externa *",
                "Período: del {d1} 00:00:00 al {d2} 23:59:59",
                "Sistema VT1, mandante 100, lista creada por REPORTER"),
    "chinese": ("选择条件：对象 ZVT*，子对象 *，外部标识符 *",
                "期间：{d1} 00:00:00 至 {d2} 23:59:59",
                "系统 VT1，集团 100，列表创建者 REPORTER"),
}

COLUMN_TITLES = {
    "english": ("Ms", "Message Text", "ID", "No."),
    "french": ("Pos", "Texte du message", "ID", "N°"),
    "german": ("Pos", "Meldungstext", "ID", "Nr."),
    "italian": ("Pos", "Testo del messaggio", "ID", "N."),
    "polish": ("Poz", "Tekst komunikatu", "ID", "Nr"),
    "portuguese": ("Pos", "Texto da mensagem", "ID", "Nº"),
    "spanish": ("Pos", "Texto del mensaje", "ID", "Nº"),
    "chinese": ("序号", "消息文本", "标识", "编号"),
}

# Application areas. Each log belongs to one: its object and subobject codes, the format of its
# external ID, and the messages it may hold as (type, message ID, number, value kinds, text key).
# Texts use {0}, {1} for the values, which are always plain ASCII.
AREAS = (
    {
        "object": "ZVT_MM", "subobject": "ZVT_MM_UPLOAD", "external": "MATUPL_{:06d}",
        "messages": (("S", "ZVT_MM", "010", ("mat", "plant"), "mm_created"),
                     ("S", "ZVT_MM", "012", ("mat", "small"), "mm_changed"),
                     ("I", "ZVT_MM", "001", ("count",), "mm_read"),
                     ("W", "ZVT_MM", "022", ("mat", "unit"), "mm_unit"),
                     ("E", "ZVT_MM", "031", ("mat", "plant"), "mm_plant")),
        "key": "mm",
    },
    {
        "object": "ZVT_FI", "subobject": "ZVT_FI_INVOICE", "external": "51056{:05d}",
        "messages": (("S", "ZVT_FI", "005", ("doc", "ccode"), "fi_posted"),
                     ("I", "ZVT_FI", "001", ("vendor",), "fi_read"),
                     ("W", "ZVT_FI", "017", ("vendor",), "fi_terms"),
                     ("E", "ZVT_FI", "021", ("po", "item"), "fi_quantity")),
        "key": "fi",
    },
    {
        "object": "ZVT_IDOC", "subobject": "ZVT_IDOC_IN", "external": "IDOC_{:010d}",
        "messages": (("I", "ZVT_IDOC", "002", ("idoc", "mtype"), "idoc_received"),
                     ("S", "ZVT_IDOC", "053", ("idoc", "doc"), "idoc_posted"),
                     ("W", "ZVT_IDOC", "060", ("idoc",), "idoc_segments"),
                     ("E", "ZVT_IDOC", "051", ("idoc", "vendor"), "idoc_partner"),
                     ("A", "ZVT_IDOC", "099", ("idoc",), "idoc_stopped")),
        "key": "idoc",
    },
    {
        "object": "ZVT_BATCH", "subobject": "ZVT_BATCH_NIGHT", "external": "JOB_{:08d}",
        "messages": (("I", "ZVT_BATCH", "004", ("job", "sec"), "batch_step"),
                     ("S", "ZVT_BATCH", "010", ("count",), "batch_spool"),
                     ("W", "ZVT_BATCH", "020", ("table", "user"), "batch_lock"),
                     ("E", "ZVT_BATCH", "042", ("table",), "batch_auth"),
                     ("A", "ZVT_BATCH", "099", ("job",), "batch_cancel")),
        "key": "batch",
    },
)

TEXTS = {
    "english": {
        "mm_object": "Material master", "mm_subobject": "Mass upload of material data",
        "mm_created": "Material {0} created in plant {1}",
        "mm_changed": "Material {0} changed: {1} fields updated",
        "mm_read": "Upload file read: {0} records",
        "mm_unit": "Material {0}: base unit of measure replaced by {1}",
        "mm_plant": "Material {0}: plant {1} is not assigned to a company code",
        "mm_more": ("Check the assignment of plants to company codes in Customizing.",
                    "The record was not posted; correct the input file and upload it again.",
                    "The other materials of the file were processed normally."),
        "fi_object": "Financial accounting", "fi_subobject": "Incoming invoice posting",
        "fi_posted": "Document {0} posted in company code {1}",
        "fi_read": "Invoice of vendor {0} read from the workflow inbox",
        "fi_terms": "Payment terms differ from the master record of vendor {0}",
        "fi_quantity": "Purchase order {0} item {1}: invoiced quantity exceeds goods receipt",
        "fi_more": ("The tolerance limit was exceeded; the invoice is blocked for payment.",
                    "Release the invoice after the goods receipt has been posted.",
                    "The purchasing department was informed by e-mail."),
        "idoc_object": "IDoc processing", "idoc_subobject": "Inbound IDocs",
        "idoc_received": "IDoc {0} of message type {1} received",
        "idoc_posted": "IDoc {0} posted: application document {1}",
        "idoc_segments": "IDoc {0} contains segments that were not processed",
        "idoc_partner": "IDoc {0}: partner {1} is not defined",
        "idoc_stopped": "Processing of IDoc {0} stopped: the control record is damaged",
        "idoc_more": ("Maintain the partner profile and process the IDoc again.",
                      "The IDoc keeps status 51 until it is processed again.",
                      "No data was changed in the system."),
        "batch_object": "Background processing", "batch_subobject": "Nightly housekeeping",
        "batch_step": "Step of job {0} finished after {1} seconds",
        "batch_spool": "{0} spool requests older than 30 days deleted",
        "batch_lock": "Table {0} is locked by user {1}; step skipped",
        "batch_auth": "No authorization to change table {0}",
        "batch_cancel": "Job {0} cancelled: processing cannot continue",
        "batch_more": ("Repeat the step once the lock has been released.",
                       "See the job log of the background job for details.",
                       "Ask the system administrator to check the authorizations."),
    },
    "french": {
        "mm_object": "Données de base article",
        "mm_subobject": "Chargement en masse des articles",
        "mm_created": "Article {0} créé dans la division {1}",
        "mm_changed": "Article {0} modifié : {1} zones mises à jour",
        "mm_read": "Fichier de chargement lu : {0} enregistrements",
        "mm_unit": "Article {0} : unité de quantité de base remplacée par {1}",
        "mm_plant": "Article {0} : la division {1} n'est affectée à aucune société",
        "mm_more": ("Vérifiez l'affectation des divisions aux sociétés dans le paramétrage.",
                    "L'enregistrement n'a pas été comptabilisé ; corrigez le fichier et "
                    "rechargez-le.",
                    "Les autres articles du fichier ont été traités normalement."),
        "fi_object": "Comptabilité financière",
        "fi_subobject": "Comptabilisation des factures fournisseurs",
        "fi_posted": "Pièce {0} comptabilisée dans la société {1}",
        "fi_read": "Facture du fournisseur {0} lue dans la corbeille du workflow",
        "fi_terms": "Les conditions de paiement diffèrent de la fiche du fournisseur {0}",
        "fi_quantity": "Commande {0} poste {1} : la quantité facturée dépasse l'entrée de "
                       "marchandises",
        "fi_more": ("La limite de tolérance est dépassée ; la facture est bloquée pour paiement.",
                    "Débloquez la facture après la saisie de l'entrée de marchandises.",
                    "Le service achats a été informé par courrier électronique."),
        "idoc_object": "Traitement des IDocs", "idoc_subobject": "IDocs entrants",
        "idoc_received": "IDoc {0} de type de message {1} reçu",
        "idoc_posted": "IDoc {0} comptabilisé : pièce d'application {1}",
        "idoc_segments": "L'IDoc {0} contient des segments non traités",
        "idoc_partner": "IDoc {0} : le partenaire {1} n'est pas défini",
        "idoc_stopped": "Traitement de l'IDoc {0} interrompu : l'enregistrement de contrôle est "
                        "endommagé",
        "idoc_more": ("Gérez le profil partenaire et traitez à nouveau l'IDoc.",
                      "L'IDoc conserve le statut 51 jusqu'à son retraitement.",
                      "Aucune donnée n'a été modifiée dans le système."),
        "batch_object": "Traitement en arrière-plan", "batch_subobject": "Nettoyage nocturne",
        "batch_step": "Étape du job {0} terminée après {1} secondes",
        "batch_spool": "{0} ordres spool de plus de 30 jours supprimés",
        "batch_lock": "La table {0} est bloquée par l'utilisateur {1} ; étape ignorée",
        "batch_auth": "Pas d'autorisation pour modifier la table {0}",
        "batch_cancel": "Job {0} annulé : le traitement ne peut pas continuer",
        "batch_more": ("Relancez l'étape dès que le blocage est levé.",
                       "Consultez le journal du job pour plus de détails.",
                       "Demandez à l'administrateur système de vérifier les autorisations."),
    },
    "german": {
        "mm_object": "Materialstamm", "mm_subobject": "Massenpflege Materialstamm",
        "mm_created": "Material {0} im Werk {1} angelegt",
        "mm_changed": "Material {0} geändert: {1} Felder aktualisiert",
        "mm_read": "Upload-Datei gelesen: {0} Sätze",
        "mm_unit": "Material {0}: Basismengeneinheit durch {1} ersetzt",
        "mm_plant": "Material {0}: Werk {1} ist keinem Buchungskreis zugeordnet",
        "mm_more": ("Prüfen Sie die Zuordnung der Werke zu den Buchungskreisen im Customizing.",
                    "Der Satz wurde nicht gebucht; korrigieren Sie die Datei und laden Sie sie "
                    "erneut.",
                    "Die übrigen Materialien der Datei wurden normal verarbeitet."),
        "fi_object": "Finanzbuchhaltung", "fi_subobject": "Buchung von Eingangsrechnungen",
        "fi_posted": "Beleg {0} im Buchungskreis {1} gebucht",
        "fi_read": "Rechnung des Lieferanten {0} aus dem Workflow-Eingang gelesen",
        "fi_terms": "Zahlungsbedingungen weichen vom Stammsatz des Lieferanten {0} ab",
        "fi_quantity": "Bestellung {0} Position {1}: berechnete Menge übersteigt den Wareneingang",
        "fi_more": ("Die Toleranzgrenze ist überschritten; die Rechnung ist zur Zahlung gesperrt.",
                    "Geben Sie die Rechnung nach der Buchung des Wareneingangs frei.",
                    "Der Einkauf wurde per E-Mail informiert."),
        "idoc_object": "IDoc-Verarbeitung", "idoc_subobject": "Eingangs-IDocs",
        "idoc_received": "IDoc {0} mit Nachrichtentyp {1} empfangen",
        "idoc_posted": "IDoc {0} gebucht: Anwendungsbeleg {1}",
        "idoc_segments": "IDoc {0} enthält nicht verarbeitete Segmente",
        "idoc_partner": "IDoc {0}: Partner {1} ist nicht definiert",
        "idoc_stopped": "Verarbeitung von IDoc {0} abgebrochen: Kontrollsatz ist beschädigt",
        "idoc_more": ("Pflegen Sie die Partnervereinbarung und verarbeiten Sie das IDoc erneut.",
                      "Das IDoc behält den Status 51, bis es erneut verarbeitet wird.",
                      "Im System wurden keine Daten geändert."),
        "batch_object": "Hintergrundverarbeitung", "batch_subobject": "Nächtliche Bereinigung",
        "batch_step": "Schritt von Job {0} nach {1} Sekunden beendet",
        "batch_spool": "{0} Spool-Aufträge älter als 30 Tage gelöscht",
        "batch_lock": "Tabelle {0} ist durch Benutzer {1} gesperrt; Schritt übersprungen",
        "batch_auth": "Keine Berechtigung zum Ändern der Tabelle {0}",
        "batch_cancel": "Job {0} abgebrochen: Verarbeitung kann nicht fortgesetzt werden",
        "batch_more": ("Wiederholen Sie den Schritt, sobald die Sperre aufgehoben ist.",
                       "Details finden Sie im Jobprotokoll.",
                       "Lassen Sie die Berechtigungen vom Systemadministrator prüfen."),
    },
    "italian": {
        "mm_object": "Anagrafica materiale", "mm_subobject": "Caricamento massivo materiali",
        "mm_created": "Materiale {0} creato nella divisione {1}",
        "mm_changed": "Materiale {0} modificato: {1} campi aggiornati",
        "mm_read": "File di caricamento letto: {0} record",
        "mm_unit": "Materiale {0}: unità di misura di base sostituita da {1}",
        "mm_plant": "Materiale {0}: la divisione {1} non è assegnata ad alcuna società",
        "mm_more": ("Verificare l'assegnazione delle divisioni alle società nel Customizing.",
                    "Il record non è stato registrato; correggere il file e caricarlo di nuovo.",
                    "Gli altri materiali del file sono stati elaborati normalmente."),
        "fi_object": "Contabilità generale", "fi_subobject": "Registrazione fatture passive",
        "fi_posted": "Documento {0} registrato nella società {1}",
        "fi_read": "Fattura del fornitore {0} letta dalla casella del workflow",
        "fi_terms": "Le condizioni di pagamento differiscono dall'anagrafica del fornitore {0}",
        "fi_quantity": "Ordine d'acquisto {0} posizione {1}: quantità fatturata superiore "
                       "all'entrata merci",
        "fi_more": ("Il limite di tolleranza è stato superato; la fattura è bloccata per il "
                    "pagamento.",
                    "Sbloccare la fattura dopo la registrazione dell'entrata merci.",
                    "L'ufficio acquisti è stato informato via e-mail."),
        "idoc_object": "Elaborazione IDoc", "idoc_subobject": "IDoc in entrata",
        "idoc_received": "IDoc {0} con tipo messaggio {1} ricevuto",
        "idoc_posted": "IDoc {0} registrato: documento applicativo {1}",
        "idoc_segments": "L'IDoc {0} contiene segmenti non elaborati",
        "idoc_partner": "IDoc {0}: il partner {1} non è definito",
        "idoc_stopped": "Elaborazione dell'IDoc {0} interrotta: record di controllo danneggiato",
        "idoc_more": ("Aggiornare l'accordo partner ed elaborare di nuovo l'IDoc.",
                      "L'IDoc mantiene lo stato 51 fino alla nuova elaborazione.",
                      "Nessun dato è stato modificato nel sistema."),
        "batch_object": "Elaborazione in background", "batch_subobject": "Pulizia notturna",
        "batch_step": "Passo del job {0} terminato dopo {1} secondi",
        "batch_spool": "{0} richieste di spool più vecchie di 30 giorni cancellate",
        "batch_lock": "La tabella {0} è bloccata dall'utente {1}; passo saltato",
        "batch_auth": "Nessuna autorizzazione a modificare la tabella {0}",
        "batch_cancel": "Job {0} interrotto: impossibile proseguire l'elaborazione",
        "batch_more": ("Ripetere il passo quando il blocco è stato rimosso.",
                       "Per i dettagli consultare il log del job.",
                       "Chiedere all'amministratore di sistema di verificare le autorizzazioni."),
    },
    "polish": {
        "mm_object": "Kartoteka materiałowa", "mm_subobject": "Masowe wczytywanie materiałów",
        "mm_created": "Materiał {0} utworzony w zakładzie {1}",
        "mm_changed": "Materiał {0} zmieniony: zaktualizowane pola: {1}",
        "mm_read": "Wczytano plik: {0} rekordów",
        "mm_unit": "Materiał {0}: podstawową jednostkę miary zastąpiono przez {1}",
        "mm_plant": "Materiał {0}: zakład {1} nie jest przypisany do jednostki gospodarczej",
        "mm_more": ("Sprawdź przypisanie zakładów do jednostek gospodarczych w customizingu.",
                    "Rekord nie został zaksięgowany; popraw plik i wczytaj go ponownie.",
                    "Pozostałe materiały z pliku przetworzono prawidłowo."),
        "fi_object": "Księgowość finansowa", "fi_subobject": "Księgowanie faktur przychodzących",
        "fi_posted": "Dokument {0} zaksięgowany w jednostce gospodarczej {1}",
        "fi_read": "Faktura dostawcy {0} odczytana ze skrzynki workflow",
        "fi_terms": "Warunki płatności różnią się od danych podstawowych dostawcy {0}",
        "fi_quantity": "Zamówienie {0} pozycja {1}: ilość zafakturowana przekracza przyjęcie "
                       "towaru",
        "fi_more": ("Przekroczono granicę tolerancji; faktura jest zablokowana do płatności.",
                    "Odblokuj fakturę po zaksięgowaniu przyjęcia towaru.",
                    "Dział zakupów został powiadomiony e-mailem."),
        "idoc_object": "Przetwarzanie IDoc", "idoc_subobject": "IDoc przychodzące",
        "idoc_received": "Odebrano IDoc {0} z typem komunikatu {1}",
        "idoc_posted": "IDoc {0} zaksięgowany: dokument aplikacji {1}",
        "idoc_segments": "IDoc {0} zawiera nieprzetworzone segmenty",
        "idoc_partner": "IDoc {0}: partner {1} nie jest zdefiniowany",
        "idoc_stopped": "Przetwarzanie IDoc {0} przerwane: uszkodzony rekord kontrolny",
        "idoc_more": ("Uzupełnij profil partnera i przetwórz IDoc ponownie.",
                      "IDoc zachowuje status 51 do ponownego przetworzenia.",
                      "W systemie nie zmieniono żadnych danych."),
        "batch_object": "Przetwarzanie w tle", "batch_subobject": "Nocne porządkowanie",
        "batch_step": "Krok zadania {0} zakończony po {1} s",
        "batch_spool": "Usunięto zlecenia spool starsze niż 30 dni: {0}",
        "batch_lock": "Tabela {0} jest zablokowana przez użytkownika {1}; krok pominięto",
        "batch_auth": "Brak uprawnień do zmiany tabeli {0}",
        "batch_cancel": "Zadanie {0} przerwane: dalsze przetwarzanie jest niemożliwe",
        "batch_more": ("Powtórz krok po zwolnieniu blokady.",
                       "Szczegóły znajdziesz w logu zadania.",
                       "Poproś administratora systemu o sprawdzenie uprawnień."),
    },
    "portuguese": {
        "mm_object": "Mestre de materiais", "mm_subobject": "Carga em massa de materiais",
        "mm_created": "Material {0} criado no centro {1}",
        "mm_changed": "Material {0} modificado: {1} campos atualizados",
        "mm_read": "Arquivo de carga lido: {0} registros",
        "mm_unit": "Material {0}: unidade de medida básica substituída por {1}",
        "mm_plant": "Material {0}: o centro {1} não está atribuído a nenhuma empresa",
        "mm_more": ("Verifique a atribuição dos centros às empresas no customizing.",
                    "O registro não foi lançado; corrija o arquivo e carregue-o novamente.",
                    "Os demais materiais do arquivo foram processados normalmente."),
        "fi_object": "Contabilidade financeira",
        "fi_subobject": "Lançamento de faturas de fornecedores",
        "fi_posted": "Documento {0} lançado na empresa {1}",
        "fi_read": "Fatura do fornecedor {0} lida da caixa de entrada do workflow",
        "fi_terms": "As condições de pagamento diferem do mestre do fornecedor {0}",
        "fi_quantity": "Pedido {0} item {1}: quantidade faturada excede a entrada de mercadorias",
        "fi_more": ("O limite de tolerância foi excedido; a fatura está bloqueada para pagamento.",
                    "Libere a fatura depois do lançamento da entrada de mercadorias.",
                    "O departamento de compras foi informado por e-mail."),
        "idoc_object": "Processamento de IDocs", "idoc_subobject": "IDocs de entrada",
        "idoc_received": "IDoc {0} do tipo de mensagem {1} recebido",
        "idoc_posted": "IDoc {0} lançado: documento de aplicação {1}",
        "idoc_segments": "O IDoc {0} contém segmentos não processados",
        "idoc_partner": "IDoc {0}: o parceiro {1} não está definido",
        "idoc_stopped": "Processamento do IDoc {0} interrompido: registro de controle danificado",
        "idoc_more": ("Atualize o perfil do parceiro e processe o IDoc novamente.",
                      "O IDoc mantém o status 51 até ser reprocessado.",
                      "Nenhum dado foi modificado no sistema."),
        "batch_object": "Processamento em background", "batch_subobject": "Limpeza noturna",
        "batch_step": "Etapa do job {0} concluída após {1} segundos",
        "batch_spool": "{0} ordens de spool com mais de 30 dias eliminadas",
        "batch_lock": "A tabela {0} está bloqueada pelo usuário {1}; etapa ignorada",
        "batch_auth": "Sem autorização para modificar a tabela {0}",
        "batch_cancel": "Job {0} cancelado: o processamento não pode continuar",
        "batch_more": ("Repita a etapa quando o bloqueio for liberado.",
                       "Consulte o log do job para mais detalhes.",
                       "Peça ao administrador do sistema que verifique as autorizações."),
    },
    "spanish": {
        "mm_object": "Maestro de materiales", "mm_subobject": "Carga masiva de materiales",
        "mm_created": "Material {0} creado en el centro {1}",
        "mm_changed": "Material {0} modificado: {1} campos actualizados",
        "mm_read": "Fichero de carga leído: {0} registros",
        "mm_unit": "Material {0}: unidad de medida base sustituida por {1}",
        "mm_plant": "Material {0}: el centro {1} no está asignado a ninguna sociedad",
        "mm_more": ("Compruebe la asignación de centros a sociedades en el Customizing.",
                    "El registro no se ha contabilizado; corrija el fichero y cárguelo de nuevo.",
                    "Los demás materiales del fichero se han tratado con normalidad."),
        "fi_object": "Contabilidad financiera",
        "fi_subobject": "Contabilización de facturas de acreedor",
        "fi_posted": "Documento {0} contabilizado en la sociedad {1}",
        "fi_read": "Factura del acreedor {0} leída del buzón del workflow",
        "fi_terms": "Las condiciones de pago difieren del maestro del acreedor {0}",
        "fi_quantity": "Pedido {0} posición {1}: la cantidad facturada supera la entrada de "
                       "mercancías",
        "fi_more": ("Se ha superado el límite de tolerancia; la factura está bloqueada para el "
                    "pago.",
                    "Libere la factura tras contabilizar la entrada de mercancías.",
                    "Se ha informado al departamento de compras por correo electrónico."),
        "idoc_object": "Tratamiento de IDocs", "idoc_subobject": "IDocs de entrada",
        "idoc_received": "IDoc {0} con tipo de mensaje {1} recibido",
        "idoc_posted": "IDoc {0} contabilizado: documento de aplicación {1}",
        "idoc_segments": "El IDoc {0} contiene segmentos no tratados",
        "idoc_partner": "IDoc {0}: el interlocutor {1} no está definido",
        "idoc_stopped": "Tratamiento del IDoc {0} cancelado: registro de control dañado",
        "idoc_more": ("Actualice el acuerdo de interlocutor y trate de nuevo el IDoc.",
                      "El IDoc conserva el status 51 hasta que se vuelva a tratar.",
                      "No se ha modificado ningún dato en el sistema."),
        "batch_object": "Proceso de fondo", "batch_subobject": "Limpieza nocturna",
        "batch_step": "Paso del job {0} finalizado tras {1} segundos",
        "batch_spool": "{0} órdenes de spool de más de 30 días borradas",
        "batch_lock": "La tabla {0} está bloqueada por el usuario {1}; paso omitido",
        "batch_auth": "Sin autorización para modificar la tabla {0}",
        "batch_cancel": "Job {0} cancelado: el tratamiento no puede continuar",
        "batch_more": ("Repita el paso cuando se haya liberado el bloqueo.",
                       "Consulte el log del job para más detalles.",
                       "Pida al administrador del sistema que compruebe las autorizaciones."),
    },
    "chinese": {
        "mm_object": "物料主数据", "mm_subobject": "物料批量上传",
        "mm_created": "已在工厂 {1} 中创建物料 {0}",
        "mm_changed": "物料 {0} 已更改：更新了 {1} 个字段",
        "mm_read": "已读取上传文件：{0} 条记录",
        "mm_unit": "物料 {0}：基本计量单位已替换为 {1}",
        "mm_plant": "物料 {0}：工厂 {1} 未分配给任何公司代码",
        "mm_more": ("请在定制中检查工厂与公司代码的分配。",
                    "该记录未过账；请更正文件后重新上传。",
                    "文件中的其他物料已正常处理。"),
        "fi_object": "财务会计", "fi_subobject": "供应商发票过账",
        "fi_posted": "凭证 {0} 已在公司代码 {1} 中过账",
        "fi_read": "已从工作流收件箱读取供应商 {0} 的发票",
        "fi_terms": "付款条件与供应商 {0} 的主记录不一致",
        "fi_quantity": "采购订单 {0} 项目 {1}：开票数量超过收货数量",
        "fi_more": ("已超出容差限制；该发票已冻结付款。",
                    "请在收货过账后解除发票冻结。",
                    "已通过电子邮件通知采购部门。"),
        "idoc_object": "IDoc 处理", "idoc_subobject": "入站 IDoc",
        "idoc_received": "已收到消息类型为 {1} 的 IDoc {0}",
        "idoc_posted": "IDoc {0} 已过账：应用凭证 {1}",
        "idoc_segments": "IDoc {0} 包含未处理的段",
        "idoc_partner": "IDoc {0}：未定义合作伙伴 {1}",
        "idoc_stopped": "IDoc {0} 的处理已中止：控制记录已损坏",
        "idoc_more": ("请维护合作伙伴参数文件并重新处理该 IDoc。",
                      "在重新处理之前，该 IDoc 保持状态 51。",
                      "系统中的数据未作任何更改。"),
        "batch_object": "后台处理", "batch_subobject": "夜间清理",
        "batch_step": "作业 {0} 的步骤在 {1} 秒后完成",
        "batch_spool": "已删除 {0} 个超过 30 天的假脱机请求",
        "batch_lock": "表 {0} 被用户 {1} 锁定；已跳过该步骤",
        "batch_auth": "无权更改表 {0}",
        "batch_cancel": "作业 {0} 已取消：无法继续处理",
        "batch_more": ("锁定解除后请重复该步骤。",
                       "详细信息请参阅作业日志。",
                       "请系统管理员检查权限。"),
    },
}

USERS = ("JSMITH", "MBAKER", "AP_CLERK01", "WF-BATCH", "RFC USER 01")

# How often each message type turns up, in percent; an area without a type shares its part
# among the others.
TYPE_WEIGHTS = {"S": 40, "I": 30, "W": 15, "E": 12, "A": 3}

ENCODINGS = {
    # name: (Python codec, byte-order mark)
    "utf-8": ("utf-8", b""),
    "utf-8-bom": ("utf-8", b"\xef\xbb\xbf"),
    "utf-16le": ("utf-16-le", b"\xff\xfe"),
    "utf-16be": ("utf-16-be", b"\xfe\xff"),
    "cp1252": ("cp1252", b""),
}
LINE_ENDS = {"lf": "\n", "crlf": "\r\n"}

TEXT_WIDTH = 99  # message text column, in display cells
ID_WIDTH = 20
LABEL_WIDTH = 26  # log header labels are padded to this many display cells
PAGE_WIDTH = 132


def display_width(text):
    """Cells the text takes in a fixed-pitch font: East Asian wide characters take two."""
    return len(text) + sum(1 for c in text if unicodedata.east_asian_width(c) in "WF")


def pad(text, width):
    return text + " " * (width - display_width(text))


class Layout:
    """Column widths and line shapes of one language's report."""

    def __init__(self, lang, max_position=999):
        self.lang = lang
        labels = LABELS[lang]
        self.title = labels[0]
        self.labels = labels[1:6]
        self.no_messages = labels[6]
        pos_title, text_title, id_title, no_title = COLUMN_TITLES[lang]
        self.pos_width = max(3, display_width(pos_title), len(str(max_position)))
        self.no_width = max(3, display_width(no_title))
        self.column_titles = self.table_line(pad(pos_title, self.pos_width), "T", text_title,
                                             id_title, no_title)
        self.dash = "-" * display_width(self.column_titles)

    def table_line(self, pos, msg_type, text, msg_id, number):
        return "|{}|{}|{}|{}|{}|".format(pos, msg_type, pad(text, TEXT_WIDTH),
                                         pad(msg_id, ID_WIDTH), pad(number, self.no_width))

    def message(self, pos, msg_type, text, msg_id, number):
        return self.table_line(str(pos).rjust(self.pos_width), msg_type, text, msg_id, number)

    def continuation(self, text, pos=""):
        """A continuation line; pos may be "0", which the reader treats like an empty field."""
        return self.table_line(pos.rjust(self.pos_width), " ", text, "", "")

    def label_line(self, which, value):
        """which: 0 log number, 1 external ID, 2 object, 3 subobject, 4 date/time/user."""
        return pad(self.labels[which], LABEL_WIDTH) + value

    def title_line(self, date, page):
        gap = " " * 10
        line = date + gap + self.title + gap
        return line + " " * max(0, PAGE_WIDTH - display_width(line) - len(page)) + page


class Area:
    """One application area compiled for fast message generation."""

    def __init__(self, area, lang, layout, values):
        texts = TEXTS[lang]
        key = area["key"]
        self.object = "{:<12}{}".format(area["object"], texts[key + "_object"])
        self.subobject = "{:<18}{}".format(area["subobject"], texts[key + "_subobject"])
        self.external = area["external"]
        self.more = tuple(layout.continuation(t) for t in texts[key + "_more"])
        tail_pad = layout.no_width
        per_type = {}
        for msg in area["messages"]:
            per_type.setdefault(msg[0], []).append(msg)
        total = sum(TYPE_WEIGHTS[t] for t in per_type)
        # 1000 slots, each a message shape; a uniform draw over the slots gives the weights.
        self.slots = []
        for msg_type, msgs in per_type.items():
            share = 1000 * TYPE_WEIGHTS[msg_type] / total / len(msgs)
            for _, msg_id, number, kinds, text_key in msgs:
                fmt = texts[text_key]
                shape = (msg_type, fmt, tuple(values[k] for k in kinds),
                         TEXT_WIDTH - (display_width(fmt) - len(fmt)),
                         "{}|{}|".format(pad(msg_id, ID_WIDTH), pad(number, tail_pad)))
                self.slots.extend([shape] * round(share))
        self.slot_count = len(self.slots)


def value_makers(rnd):
    def one_of(choices):
        n = len(choices)
        return lambda: choices[int(rnd() * n)]

    return {
        "mat": lambda: "{}-{:04d}".format(100 + int(rnd() * 900), int(rnd() * 10000)),
        "plant": one_of(("1000", "1100", "1200", "2000", "3100")),
        "small": lambda: str(2 + int(rnd() * 11)),
        "count": lambda: str(1 + int(rnd() * 2500)),
        "unit": one_of(("PC", "KG", "M", "L", "BOX")),
        "doc": lambda: "19{:08d}".format(int(rnd() * 100000000)),
        "ccode": one_of(("1000", "2000", "3000")),
        "vendor": lambda: str(300000 + int(rnd() * 100000)),
        "po": lambda: "45{:08d}".format(int(rnd() * 100000000)),
        "item": lambda: "{:05d}".format(10 * (1 + int(rnd() * 30))),
        "idoc": lambda: "{:016d}".format(int(rnd() * 10000000000)),
        "mtype": one_of(("ORDERS", "DESADV", "INVOIC", "MATMAS")),
        "job": one_of(("ZVT_MM_UPLOAD", "ZVT_FI_AUTOPOST", "ZVT_IDOC_RETRY", "ZVT_CLEANUP")),
        "sec": lambda: "{}.{}".format(int(rnd() * 600), int(rnd() * 10)),
        "table": one_of(("ZVT_TMPDATA", "ZVT_STAGING", "ZVT_QUEUE")),
        "user": one_of(USERS),
    }


def log_times(seed, count):
    """Start time of each log: a few minutes apart, and only days 1 to 12 of each month, so the
    dates read the same whatever the day/month order of the reader's locale."""
    rnd = random.Random(seed * 7919 + 17).random
    year, month, day, second = 2026, 1, 1, 6 * 3600
    for _ in range(count):
        yield year, month, day, second
        second += 30 + int(rnd() * 600)
        if second >= 86400:
            second -= 86400
            day += 1
            if day > 12:
                day, month = 1, month + 1
                if month > 12:
                    month, year = 1, year + 1


def date_text(year, month, day):
    return "{:02d}.{:02d}.{:04d}".format(day, month, year)


def language_texts(lang):
    """Every fixed text a report of this language may hold."""
    yield from LABELS[lang]
    yield from HEADER_BLOCK[lang]
    yield from COLUMN_TITLES[lang]
    for value in TEXTS[lang].values():
        if isinstance(value, tuple):
            yield from value
        else:
            yield value
    yield from USERS


def check_encodable(lang, encoding):
    codec = ENCODINGS[encoding][0]
    for text in language_texts(lang):
        try:
            text.encode(codec)
        except UnicodeEncodeError as err:
            bad = err.object[err.start]
            raise SystemExit("gen_report.py: {} texts cannot be written in {}: character '{}' "
                             "(U+{:04X}) in \"{}\"".format(lang, encoding, bad, ord(bad), text))


def generate(args, out):
    """Writes the report to the binary stream out; returns (lines, bytes, messages, logs,
    comments)."""
    lang = args.lang
    rng = random.Random(args.seed)
    rnd = rng.random
    per_log = args.messages_per_log
    logs = (args.messages + per_log - 1) // per_log
    layout = Layout(lang, max_position=min(per_log, max(args.messages, 1)))
    values = value_makers(rnd)
    areas = [Area(a, lang, layout, values) for a in AREAS]
    codec, bom = ENCODINGS[args.encoding]
    eol = LINE_ENDS[args.line_end]
    ratio = args.continuation_ratio

    times = list(log_times(args.seed, logs)) or [(2026, 1, 1, 6 * 3600)]
    first, last = date_text(*times[0][:3]), date_text(*times[-1][:3])

    counts = {"lines": 0, "bytes": 0}
    lines = []

    def flush():
        if not lines:
            return
        data = (eol.join(lines) + eol).encode(codec)
        out.write(data)
        counts["lines"] += len(lines)
        counts["bytes"] += len(data)
        lines.clear()

    out.write(bom)
    counts["bytes"] += len(bom)
    lines.append(layout.title_line(last, "1"))
    lines.append("")
    lines.extend(t.format(d1=first, d2=last) for t in HEADER_BLOCK[lang])
    lines.append(layout.dash)
    lines.append("")

    pos_width = layout.pos_width
    dash = layout.dash
    column_titles = layout.column_titles
    users = USERS
    comments = 0
    remaining = args.messages
    for index in range(logs):
        year, month, day, second = times[index]
        area = areas[int(rnd() * len(areas))]
        user = users[int(rnd() * len(users))]
        count = min(per_log, remaining)
        remaining -= count
        lines.append(layout.label_line(0, "{:020d}".format(412000 + index)))
        lines.append(layout.label_line(1, area.external.format(index + 1)))
        lines.append(layout.label_line(2, area.object))
        lines.append(layout.label_line(3, area.subobject))
        lines.append(layout.label_line(4, "{} {:02d}:{:02d}:{:02d} {}".format(
            date_text(year, month, day), second // 3600, second // 60 % 60, second % 60, user)))
        lines.append("")
        lines.append(dash)
        lines.append(column_titles)
        lines.append(dash)
        slots, slot_count = area.slots, area.slot_count
        more, more_count = area.more, len(area.more)
        for pos in range(1, count + 1):
            msg_type, fmt, makers, room, tail = slots[int(rnd() * slot_count)]
            text = fmt.format(*[make() for make in makers])
            lines.append("|{:>{}}|{}|{}{}|{}".format(pos, pos_width, msg_type, text,
                                                   " " * (room - len(text)), tail))
            if rnd() < ratio:
                comments += 1
                # A run of distinct texts, taken in turn from a random start.
                start = int(rnd() * more_count)
                for k in range(1 + int(rnd() * 3)):
                    lines.append(more[(start + k) % more_count])
        lines.append(dash)
        lines.append("")
        if len(lines) >= 50000:
            flush()
    flush()
    # Empty lines after the last log, written in large pieces: hundreds of millions of them
    # are a test of memory that follows the rows, not the lines.
    blank = eol.encode(codec)
    left = args.blank_lines
    while left > 0:
        n = min(left, 1 << 20)
        out.write(blank * n)
        counts["lines"] += n
        counts["bytes"] += n * len(blank)
        left -= n
    return counts["lines"], counts["bytes"], args.messages, logs, comments


def parse_args(argv):
    parser = argparse.ArgumentParser(
        description="Write a synthetic \"Display Application Logs\" report.")
    parser.add_argument("--lang", type=str.lower, choices=LANGUAGES, default="english")
    parser.add_argument("--messages", type=int, default=1000, metavar="N",
                        help="number of messages in the whole report (default 1000)")
    parser.add_argument("--continuation-ratio", type=float, default=0.3, metavar="R",
                        help="share of messages followed by 1 to 3 continuation lines "
                             "(default 0.3)")
    parser.add_argument("--messages-per-log", type=int, default=20, metavar="N",
                        help="messages in each log; the last log takes the rest (default 20)")
    parser.add_argument("--encoding", type=str.lower, choices=tuple(ENCODINGS), default="utf-8")
    parser.add_argument("--line-end", type=str.lower, choices=tuple(LINE_ENDS), default="lf")
    parser.add_argument("--blank-lines", type=int, default=0, metavar="N",
                        help="empty lines appended after the last log (default 0)")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("-o", "--output", required=True, metavar="FILE")
    args = parser.parse_args(argv)
    if args.messages < 0:
        parser.error("--messages must not be negative")
    if args.messages_per_log < 1:
        parser.error("--messages-per-log must be at least 1")
    if args.blank_lines < 0:
        parser.error("--blank-lines must not be negative")
    if not 0.0 <= args.continuation_ratio <= 1.0:
        parser.error("--continuation-ratio must lie between 0 and 1")
    return args


def main(argv=None):
    args = parse_args(argv)
    check_encodable(args.lang, args.encoding)
    # Written beside the target and renamed at the end, so a failed run leaves no half report.
    part = args.output + ".part"
    try:
        with open(part, "wb", buffering=1 << 22) as out:
            lines, size, messages, logs, comments = generate(args, out)
        os.replace(part, args.output)
    except BaseException as err:
        try:
            os.remove(part)
        except OSError:
            pass
        if isinstance(err, OSError):
            raise SystemExit("gen_report.py: cannot write {}: {}".format(
                args.output, err.strerror or err)) from None
        raise
    print("{}: {} lines, {} bytes, {} messages, {} logs, {} comments".format(
        args.output, lines, size, messages, logs, comments), file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
