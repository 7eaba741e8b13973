<%@ Language="VBScript" CodePage="65001" %>
<%
Option Explicit
Dim conn, sent
sent = False
If Request.Form("message") <> "" Then
  Set conn = Server.CreateObject("ADODB.Connection")
  conn.Open "Driver={Access};DBQ=" & Server.MapPath("db/data.mdb")
  conn.Execute "INSERT INTO messages (name, email, body) VALUES (?, ?, ?)", Array(Request.Form("name"), Request.Form("email"), Request.Form("message"))
  conn.Close
  sent = True
End If
%>
<!DOCTYPE html>
<html lang="ru">
<head>
<meta charset="utf-8">
<title>Обратная связь — Библиотека на Садовой</title>
<link rel="stylesheet" href="css/style.css">
<script src="js/menu.js"></script>
</head>
<body>
<div class="header">
<a href="index.html"><img src="img/logo.png" alt="На главную" width="48" height="48"></a>
<span class="name">Библиотека на Садовой</span>
</div>
<ul class="menu">
<li><a href="news/index.html">Новости</a></li>
<li><a href="articles/index.html">Статьи</a></li>
<li><a href="about/index.html">О библиотеке</a></li>
<li><a href="contact.asp">Обратная связь</a></li>
</ul>
<div class="content">
<h1>Обратная связь</h1>
<% If sent Then %>
<p>Спасибо! Мы ответим в течение двух рабочих дней.</p>
<% End If %>
<p>Адрес: улица Садовая, дом 14. Телефон абонемента: 8 (800) 000-00-00.</p>
<p><img src="img/map.gif" alt="Схема проезда" width="64" height="48"></p>
<form name="feedback" action="contact.asp" method="post">
<p>Ваше имя: <input type="text" name="name" size="30"></p>
<p>Электронная почта: <input type="text" name="email" size="30"></p>
<p>Сообщение:<br><textarea name="message" rows="6" cols="50"></textarea></p>
<p><input type="submit" value="Отправить"></p>
</form>
</div>
<p class="footer">© Библиотека на Садовой</p>
</body>
</html>
