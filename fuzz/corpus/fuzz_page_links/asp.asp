<!--#include file="inc/head.inc"-->
<%
Set db = Server.MapPath("db/data.mdb")
%>
<a href="<%=url%>">x</a>
